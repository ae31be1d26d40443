// serve.test.mjs -- the page's local server against hostile request lines: each gets its answer
// (or a closed connection), nothing outside the site folder is ever sent, and the server goes on
// serving the page after every one.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {connect} from 'node:net';
import {mkdtemp, mkdir, writeFile, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {serve} from '../../tools/serve/serve.mjs';

const kPage = '<!doctype html><title>the page</title>\n';
// Beside the site folder, never inside it: no answer may hold it.
const kSecret = 'the secret beside the site';

let folder;
let server;
let port;

before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'zolvar-serve-'));
  await mkdir(join(folder, 'site'));
  await writeFile(join(folder, 'site', 'index.html'), kPage);
  await writeFile(join(folder, 'secret.txt'), kSecret);
  server = await serve(join(folder, 'site'));
  port = Number(new URL(server.url).port);
});

after(async () => {
  await server?.close();
  if (folder) await rm(folder, {recursive: true, force: true});
});

// Sends raw bytes as they are (one byte per character), which no HTTP client would, and resolves
// to the status of the answer (null if the server closed the connection without one) and
// everything it sent.
function send(raw) {
  return new Promise((done, fail) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', (error) => (error.code === 'ECONNRESET' ? socket.destroy() : fail(error)));
    socket.on('close', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const status = /^HTTP\/1\.1 (\d{3}) /.exec(text);
      done({status: status ? Number(status[1]) : null, text});
    });
    socket.setTimeout(5000, () => fail(new Error('no answer within 5 s')));
    // A whole request is answered and then closed by the server (Connection: close); half
    // closing after it would cancel an answer still reading its file. A cut one is ended here.
    if (raw.endsWith('\r\n\r\n')) socket.write(raw, 'latin1');
    else socket.end(raw, 'latin1');
  });
}

const request = (line) => `${line}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;

const kCases = [
  // Escapes that decode to no text at all.
  ['a lone percent sign', request('GET /% HTTP/1.1'), 400],
  ['an escape of no hex digits', request('GET /index.html%ZZ HTTP/1.1'), 400],
  ['a cut UTF-8 sequence', request('GET /%E0%A4%A HTTP/1.1'), 400],
  ['an overlong UTF-8 dot pair', request('GET /%C0%AE%C0%AE/secret.txt HTTP/1.1'), 400],
  ['a target that is no URL', request('GET http://[::1/index.html HTTP/1.1'), 400],
  // NUL, escaped or raw.
  ['an escaped NUL', request('GET /%00 HTTP/1.1'), 400],
  ['an escaped NUL before an extension', request('GET /index.html%00.png HTTP/1.1'), 400],
  ['a raw NUL in the request line', request('GET /index.html\0 HTTP/1.1'), 400],
  // Climbing out of the site folder.
  ['plain dots', request('GET /../secret.txt HTTP/1.1'), 404],
  ['encoded dots', request('GET /%2e%2e/secret.txt HTTP/1.1'), 404],
  ['an encoded slash', request('GET /..%2fsecret.txt HTTP/1.1'), 403],
  ['everything encoded', request('GET /%2e%2e%2f%2e%2e%2fsecret.txt HTTP/1.1'), 403],
  ['an encoded backslash', request('GET /..%5csecret.txt HTTP/1.1'), 404],
  ['an absolute URL climbing', request('GET http://127.0.0.1/../../secret.txt HTTP/1.1'), 404],
  // Lengths: a long name the system refuses, and a request line longer than node reads.
  ['a name too long for the system', request(`GET /${'a'.repeat(8000)} HTTP/1.1`), 404],
  ['a request line over the header limit', request(`GET /${'a'.repeat(20000)} HTTP/1.1`), 431],
  // Methods other than reading.
  ['POST', request('POST /index.html HTTP/1.1'), 405],
  ['DELETE', request('DELETE /index.html HTTP/1.1'), 405],
  ['OPTIONS of the server', request('OPTIONS * HTTP/1.1'), 405],
  ['a method HTTP has not', request('FROB /index.html HTTP/1.1'), 400],
  ['CONNECT', request('CONNECT 127.0.0.1:1 HTTP/1.1'), null],
  // Not HTTP at all.
  ['a line of noise', '\xff\xfe\x01garbage\r\n\r\n', 400],
  ['a request cut short', 'GET /index.ht', 400],
];

for (const [name, raw, status] of kCases) {
  test(`${name}: ${status ?? 'closed'}, then the page is still served`, async () => {
    const answer = await send(raw);
    assert.equal(answer.status, status, answer.text.slice(0, 200));
    assert.ok(!answer.text.includes(kSecret), 'sent the file outside the site folder');

    const page = await send(request('GET / HTTP/1.1'));
    assert.equal(page.status, 200);
    assert.ok(page.text.endsWith(kPage));
  });
}
