// serve.mjs -- a static web server on 127.0.0.1 for the built page, gzip-compressed like a
// typical host; used by ./web.sh, the browser tests and the benchmarks.
//
//   node serve.mjs SITE_DIR [PORT]   (PORT 0 or none: any free port; prints the address)
import {createHash} from 'node:crypto';
import {STATUS_CODES, createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';
import {fileURLToPath} from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The file a request's target names under root, or null when the target cannot be read as a
// path (a malformed escape, a NUL). The caller still checks that the file lies inside root.
function requestedFile(root, target) {
  let path;
  try {
    path = decodeURIComponent(new URL(target, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  return normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
}

// Answers a request that gets no file: the status and its reason phrase as plain text.
function refuse(response, status, headers = {}) {
  response.writeHead(status, {'Content-Type': 'text/plain', ...headers});
  response.end(`${status} ${STATUS_CODES[status]}\n`);
}

// Starts serving siteDir; resolves to {url, close, bytesSent()} once it listens. bytesSent()
// counts the bodies sent since the start, as they went over the wire (compressed or not).
// As a typical host does, every answer carries an ETag, and a request that names the file's
// current one gets "304 Not Modified" and no body; a file is compressed once per content.
export async function serve(siteDir, port = 0) {
  const root = resolve(siteDir);
  let bytesSent = 0;
  const gzipped = new Map();  // ETag -> the gzip of that content
  const answer = async (request, response) => {
    // A static site: anything but reading is refused, never handed a file.
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      refuse(response, 405, {Allow: 'GET, HEAD'});
      return;
    }
    const file = requestedFile(root, request.url);
    if (file === null) {
      refuse(response, 400);
      return;
    }
    // Nothing outside the site folder, whatever the request says.
    if (file !== root && !file.startsWith(root + sep)) {
      refuse(response, 403);
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    const etag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
    // no-cache: the browser may keep a file, but asks whether it is still current before use.
    const headers = {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
    };
    if ((request.headers['if-none-match'] || '').split(/\s*,\s*/).includes(etag)) {
      response.writeHead(304, headers).end();
      return;
    }
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      if (!gzipped.has(etag)) {
        if (gzipped.size >= 64) gzipped.clear();  // a site rebuilt all day stays small
        gzipped.set(etag, gzipSync(body, {level: 9}));
      }
      body = gzipped.get(etag);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    bytesSent += body.length;
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
  };
  // One request that goes wrong in a way not foreseen above costs that request, not the server.
  const server = createServer(async (request, response) => {
    try {
      await answer(request, response);
    } catch {
      if (response.headersSent) response.destroy();
      else refuse(response, 500);
    }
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
