// serve.mjs -- a static web server on 127.0.0.1 for the built page, gzip-compressed like a
// typical host; used by ./web.sh, the browser tests and the benchmarks.
//
//   node serve.mjs SITE_DIR [PORT]   (PORT 0 or none: any free port; prints the address)
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';
import {fileURLToPath} from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Starts serving siteDir; resolves to {url, close, bytesSent()} once it listens. bytesSent()
// counts the bodies sent since the start, as they went over the wire (compressed or not).
export async function serve(siteDir, port = 0) {
  const root = resolve(siteDir);
  let bytesSent = 0;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    // Nothing outside the site folder, whatever the request says.
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = gzipSync(body, {level: 9});
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    bytesSent += body.length;
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', done);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    bytesSent: () => bytesSent,
    close: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(done);
    }),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  try {
    const server = await serve(siteDir, Number(port || 0));
    console.log(`Serving ${resolve(siteDir)} at ${server.url} (Ctrl+C stops)`);
  } catch (error) {
    console.error(`serve.mjs: cannot listen on 127.0.0.1:${port || 0}: ${error.message}` +
                  (error.code === 'EADDRINUSE' ? ' (another port: ZOLVAR_WEB_PORT=PORT ./web.sh)' : ''));
    process.exit(1);
  }
}
