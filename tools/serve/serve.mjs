// serve.mjs -- a static web server on 127.0.0.1 for the built page, gzip-compressed like a
// typical host; used by ./web.sh, the browser tests and the benchmarks.
//
//   node serve.mjs SITE_DIR [PORT]   (PORT 0 or none: any free port; prints the address)
//   node serve.mjs --check-port PORT  (only judges PORT: exit code 0, or 2 and why)
//
// PORT is decimal digits only, 0 to 65535; anything else (0x4b0a, 1e4, a space) is refused with
// exit code 2 rather than read as some other port. ./web.sh asks --check-port before it builds.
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

// How much the request's Accept-Encoding wants `coding` (lower case): its q-value, else the one
// of `*`, else 0 (not named at all). x-gzip is gzip.
function acceptedQuality(acceptEncoding, coding) {
  let named = null;
  let star = null;
  for (const part of (acceptEncoding ?? '').split(',')) {
    const [token, ...parameters] = part.split(';').map((text) => text.trim().toLowerCase());
    if (!token) continue;
    const qParameter = parameters.find((parameter) => /^q\s*=/.test(parameter));
    const quality = qParameter === undefined ? 1 : Number(qParameter.replace(/^q\s*=\s*/, ''));
    // A q-value that is no number is read as a refusal rather than guessed at.
    const q = Number.isFinite(quality) && quality >= 0 && quality <= 1 ? quality : 0;
    if ((token === 'x-gzip' ? 'gzip' : token) === coding) named = Math.max(named ?? 0, q);
    else if (token === '*') star = q;
  }
  return named ?? star ?? 0;
}

// Whether to send the gzip of a file for a request's Accept-Encoding: the client accepts gzip
// (by name or by `*`), and does not like the file as it is (identity, by name or by `*`) better.
// Otherwise the file goes as it is, also to a client that refuses both, as HTTP advises.
export function sendsGzip(acceptEncoding) {
  const gzip = acceptedQuality(acceptEncoding, 'gzip');
  return gzip > 0 && gzip >= acceptedQuality(acceptEncoding, 'identity');
}

// The port a command line or ZOLVAR_WEB_PORT names, or null when the text is not one: decimal
// digits only, from 0 (any free port) to 65535.
export function parsePort(text) {
  if (!/^[0-9]{1,5}$/.test(text)) return null;
  const port = Number(text);
  return port <= 65535 ? port : null;
}

// What a failed read of an existing site's file means for the client. Not there (or not a file
// name at all): 404. Not readable: 403. The server out of file descriptors or memory for a
// moment: 503, which a client may try again. Anything else the system says: 500.
function readFailureStatus(code) {
  if (['ENOENT', 'ENOTDIR', 'EISDIR', 'ENAMETOOLONG', 'ELOOP'].includes(code)) return 404;
  if (code === 'EACCES' || code === 'EPERM') return 403;
  if (['EMFILE', 'ENFILE', 'ENOMEM', 'EAGAIN', 'EBUSY'].includes(code)) return 503;
  return 500;
}

// Answers a request that gets no file: the status and its reason phrase as plain text.
function refuse(response, status, headers = {}) {
  const text = `${status} ${STATUS_CODES[status]}\n`;
  response.writeHead(status, {'Content-Type': 'text/plain', 'Content-Length': text.length, ...headers});
  response.end(text);
}

// Starts serving siteDir; resolves to {url, close, bytesSent()} once it listens. bytesSent()
// counts the bodies sent since the start, as they went over the wire (compressed or not).
// As a typical host does, every answer carries an ETag, and a request that names the file's
// current one gets "304 Not Modified" and no body; a file is compressed once per content.
export async function serve(siteDir, port = 0) {
  const root = resolve(siteDir);
  let bytesSent = 0;
  const gzipped = new Map();  // the digest of a content -> its gzip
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
    } catch (error) {
      const status = readFailureStatus(error.code);
      refuse(response, status, status === 503 ? {'Retry-After': '1'} : {});
      return;
    }
    const digest = createHash('sha256').update(body).digest('base64url').slice(0, 22);
    // The gzip is another representation of the file: another ETag, and every answer says that
    // it depends on Accept-Encoding, so that no cache hands one client what another asked for.
    const gzip = sendsGzip(request.headers['accept-encoding']);
    const etag = gzip ? `"${digest}-gzip"` : `"${digest}"`;
    // no-cache: the browser may keep a file, but asks whether it is still current before use.
    const headers = {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if ((request.headers['if-none-match'] || '').split(/\s*,\s*/).includes(etag)) {
      response.writeHead(304, headers).end();
      return;
    }
    if (gzip) {
      if (!gzipped.has(digest)) {
        if (gzipped.size >= 64) gzipped.clear();  // a site rebuilt all day stays small
        gzipped.set(digest, gzipSync(body, {level: 9}));
      }
      body = gzipped.get(digest);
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

// The port portText names; when it names none, says why and ends the process with exit code 2.
function portOrExit(portText) {
  const port = parsePort(portText);
  if (port === null) {
    console.error(`serve.mjs: ${JSON.stringify(portText)} is not a port: a port is a decimal ` +
                  'number from 0 to 65535 (0: any free port); ./web.sh takes it from ZOLVAR_WEB_PORT');
    process.exit(2);
  }
  return port;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [siteDir, portText = '0'] = process.argv.slice(2);
  if (siteDir === '--check-port' && process.argv.length === 4) {
    portOrExit(portText);
    process.exit(0);
  }
  if (!siteDir || siteDir === '--check-port') {
    console.error('usage: node serve.mjs SITE_DIR [PORT] | node serve.mjs --check-port PORT');
    process.exit(2);
  }
  const port = portOrExit(portText);
  try {
    const server = await serve(siteDir, port);
    console.log(`Serving ${resolve(siteDir)} at ${server.url} (Ctrl+C stops)`);
  } catch (error) {
    console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${error.message}` +
                  (error.code === 'EADDRINUSE' ? ' (another port: ZOLVAR_WEB_PORT=PORT ./web.sh)' : ''));
    process.exit(1);
  }
}
