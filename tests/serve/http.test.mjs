// http.test.mjs -- the page's local server as HTTP asks: the coding each Accept-Encoding gets,
// with Vary and an ETag per representation; the ports its command line takes and refuses, and
// ./web.sh with them before it builds; and a server out of file descriptors saying so (503)
// rather than that the file is missing.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {closeSync, existsSync, openSync, readFileSync} from 'node:fs';
import {copyFile, mkdir, mkdtemp, writeFile, rm} from 'node:fs/promises';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gunzipSync} from 'node:zlib';
import {parsePort, serve} from '../../tools/serve/serve.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const kServe = join(kRoot, 'tools/serve/serve.mjs');
// Long and repetitive enough that its gzip is plainly another body.
const kScript = `// the game's script\n${'console.log("zolvar");\n'.repeat(200)}`;

let folder;
let server;
let port;

before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'zolvar-serve-http-'));
  await writeFile(join(folder, 'zolvar.js'), kScript);
  server = await serve(folder);
  port = Number(new URL(server.url).port);
});

after(async () => {
  await server?.close();
  if (folder) await rm(folder, {recursive: true, force: true});
});

// One connection kept open between requests: request(headers) sends a GET of zolvar.js and
// resolves to {status, headers, body} (header names in lower case, the body as bytes).
function connection() {
  const socket = connect(port, '127.0.0.1');
  let received = Buffer.alloc(0);
  let waiting = null;
  const take = () => {
    const end = received.indexOf('\r\n\r\n');
    if (!waiting || end < 0) return;
    const [statusLine, ...lines] = received.subarray(0, end).toString('latin1').split('\r\n');
    const headers = Object.fromEntries(lines.map((line) => {
      const colon = line.indexOf(':');
      return [line.slice(0, colon).toLowerCase(), line.slice(colon + 1).trim()];
    }));
    const length = Number(headers['content-length'] || 0);
    if (received.length < end + 4 + length) return;
    const body = received.subarray(end + 4, end + 4 + length);
    received = received.subarray(end + 4 + length);
    const done = waiting;
    waiting = null;
    done({status: Number(statusLine.split(' ')[1]), headers, body});
  };
  socket.on('data', (chunk) => {
    received = Buffer.concat([received, chunk]);
    take();
  });
  return {
    request: (headers = {}) => new Promise((done, fail) => {
      waiting = done;
      socket.once('error', fail);
      const lines = Object.entries(headers).map(([name, value]) => `${name}: ${value}\r\n`);
      socket.write(`GET /zolvar.js HTTP/1.1\r\nHost: 127.0.0.1\r\n${lines.join('')}\r\n`, 'latin1');
    }),
    close: () => socket.destroy(),
  };
}

// Accept-Encoding as clients send it, and whether the answer is the gzip (else the file as it is).
const kEncodings = [
  [undefined, false],
  ['', false],
  ['gzip', true],
  ['gzip, deflate, br', true],
  ['GZip', true],
  ['x-gzip', true],
  ['*', true],
  ['gzip;q=0.2', true],
  ['identity;q=0, gzip', true],
  ['gzip;q=0, identity', false],
  ['gzip; q=0', false],
  ['gzip;q=0.000', false],
  ['gzip;q=0.5, identity', false],
  ['*;q=0', false],
  ['*, gzip;q=0', false],
  ['identity', false],
  ['br', false],
  ['gzip;q=x', false],  // no q-value at all: not taken as a yes
];

test('each Accept-Encoding gets the coding it asks for, with Vary and an ETag of its own', async () => {
  const client = connection();
  try {
    const etags = new Map();  // whether gzip -> the ETag of that representation
    for (const [acceptEncoding, gzip] of kEncodings) {
      const what = `Accept-Encoding: ${acceptEncoding}`;
      const answer = await client.request(acceptEncoding === undefined ? {} : {'Accept-Encoding': acceptEncoding});
      assert.equal(answer.status, 200, what);
      assert.equal(answer.headers.vary, 'Accept-Encoding', what);
      assert.equal(answer.headers['content-encoding'], gzip ? 'gzip' : undefined, what);
      assert.equal((gzip ? gunzipSync(answer.body) : answer.body).toString(), kScript, what);
      if (!etags.has(gzip)) etags.set(gzip, answer.headers.etag);
      assert.equal(answer.headers.etag, etags.get(gzip), what);

      // Revalidation: "not modified" for this representation's ETag, the body for the other's.
      const same = await client.request({'Accept-Encoding': acceptEncoding ?? '', 'If-None-Match': answer.headers.etag});
      assert.equal(same.status, 304, what);
      assert.equal(same.headers.vary, 'Accept-Encoding', what);
      if (etags.size === 2) {
        const other = etags.get(!gzip);
        const changed = await client.request({'Accept-Encoding': acceptEncoding ?? '', 'If-None-Match': other});
        assert.equal(changed.status, 200, `${what}, If-None-Match of the other coding`);
      }
    }
    assert.notEqual(etags.get(true), etags.get(false));
  } finally {
    client.close();
  }
});

// Out of file descriptors (EMFILE), as a busy host can be: this process holds every one it may
// open, and the server, in this process too, answers on a connection it had opened before.
test('a server out of file descriptors answers 503 and a retry, then serves again', async () => {
  const client = connection();
  const held = [];
  try {
    assert.equal((await client.request()).status, 200);
    try {
      for (;;) held.push(openSync('/dev/null', 'r'));
    } catch (error) {
      assert.equal(error.code, 'EMFILE');
    }
    const answer = await client.request();
    assert.equal(answer.status, 503, answer.body.toString());
    assert.equal(answer.headers['retry-after'], '1');
    assert.equal(answer.body.toString(), '503 Service Unavailable\n');
    while (held.length) closeSync(held.pop());
    assert.equal((await client.request()).status, 200);
  } finally {
    while (held.length) closeSync(held.pop());
    client.close();
  }
});

// The port's text as the command line (or ./web.sh's ZOLVAR_WEB_PORT) gives it: the port, or
// null for a text that is not one.
const kPorts = [
  ['0', 0],
  ['8024', 8024],
  ['08024', 8024],
  ['65535', 65535],
  ['65536', null],
  ['0x4b0a', null],
  ['1e4', null],
  ['8024.0', null],
  [' ', null],
  ['', null],
  [' 8024', null],
  ['8024 ', null],
  ['-1', null],
  ['+8024', null],
  ['\uff18\uff10', null],  // full-width digits
];

test('the ports the command line takes, and the texts it refuses', () => {
  for (const [text, port] of kPorts) assert.equal(parsePort(text), port, JSON.stringify(text));
});

// The text of a file, or '' where there is none.
function readFileOr(file) {
  return existsSync(file) ? readFileSync(file, 'utf8') : '';
}

// Runs serve.mjs with `args` until it exits or prints its address: {status, stdout, stderr}.
function runServe(args) {
  return new Promise((done, fail) => {
    const child = spawn(process.execPath, [kServe, ...args], {stdio: ['ignore', 'pipe', 'pipe']});
    let stdout = '', stderr = '';
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      if (stdout.includes('Serving')) child.kill('SIGTERM');
    });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('error', fail);
    child.on('exit', (status) => done({status, stdout, stderr}));
  });
}

test('a port that is no port is refused with its text and exit code 2, before listening', async () => {
  // Serving, and only judging the port as ./web.sh does before it builds: the same rule.
  for (const serving of [true, false]) {
    for (const text of ['0x4b0a', '1e4', ' ', '-1', '99999']) {
      const run = await runServe(serving ? [folder, text] : ['--check-port', text]);
      assert.equal(run.status, 2, `${JSON.stringify(text)}: ${run.stderr}`);
      assert.equal(run.stdout, '');
      assert.ok(run.stderr.includes(`${JSON.stringify(text)} is not a port`), run.stderr);
      assert.match(run.stderr, /0 to 65535/);
    }
  }
  const good = await runServe([folder, '0']);
  assert.match(good.stdout, /^Serving .* at http:\/\/127\.0\.0\.1:\d+\//);
  for (const text of ['0', '8024', '65535']) {
    assert.deepEqual(await runServe(['--check-port', text]), {status: 0, stdout: '', stderr: ''});
  }
});

// ./web.sh in a scratch copy of the checkout where installing and building only note that they
// ran: a ZOLVAR_WEB_PORT that is no port is refused before either.
test('./web.sh refuses a port that is no port before it installs or builds anything', async () => {
  const tree = await mkdtemp(join(tmpdir(), 'zolvar-web-port-'));
  try {
    await mkdir(join(tree, 'scripts'));
    await mkdir(join(tree, 'tools/serve'), {recursive: true});
    await copyFile(join(kRoot, 'web.sh'), join(tree, 'web.sh'));
    await copyFile(kServe, join(tree, 'tools/serve/serve.mjs'));
    for (const script of ['install-deps.sh', 'configure.sh', 'build-web.sh', 'lock.sh']) {
      await writeFile(join(tree, 'scripts', script), `echo ${script} >>"${tree}/ran"\n`,
                      {mode: 0o755});
    }
    for (const text of ['1e4', ' ', '0x4b0a']) {
      const run = spawnSync('bash', [join(tree, 'web.sh')], {
        encoding: 'utf8',
        env: {...process.env, ZOLVAR_WEB_PORT: text},
      });
      assert.equal(run.status, 2, `${JSON.stringify(text)}: ${run.stderr}`);
      assert.ok(run.stderr.includes(`${JSON.stringify(text)} is not a port`), run.stderr);
      assert.equal(existsSync(join(tree, 'ran')), false, readFileOr(join(tree, 'ran')));
    }
  } finally {
    await rm(tree, {recursive: true, force: true});
  }
});
