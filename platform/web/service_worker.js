// service_worker.js -- the page's service worker (sw.js in the site folder): keeps the page's
// files, so that the game plays offline after a first visit, and serves them from what it kept.
//
// The build writes in the files it keeps, the SHA-256 of each, and a version, a digest of them
// all: any change to one of them makes a new worker, which the browser installs at the next
// visit. It fetches every file afresh and keeps them, in a cache of its own, only if each one is
// the very file the build made; then it drops the cache before. A host in the middle of a deploy
// (a file half written, one not there yet, an error page in its place) fails the install: the
// worker before stays with the files it kept, whole, and the browser tries the new one again at
// the next visit, until the deploy is whole. The cache's name holds the worker's scope, so two
// copies of the site in two folders of one host keep apart.
const kVersion = '@ZOLVAR_SITE_VERSION@';
// Each file kept, by its name in the scope, and the SHA-256 of its contents in hex.
const kDigests = new Map([
@ZOLVAR_SITE_FILES@
]);
const kScope = self.registration.scope;
const kPrefix = 'zolvar ' + kScope + ' ';
const kCache = kPrefix + kVersion;

// The page itself is kept as './', the scope's own address, which the browser already holds it
// under; every other file under its name.
const keptAs = (file) => file === 'index.html' ? './' : file;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

// The host's answer for `file`, asked afresh; rejects unless it holds the build's very contents.
// no-cache: the host is asked again, so a file the browser holds from before is not kept in place
// of the new one (the host answers "not modified" for one that has not changed).
async function fetchAsBuilt(file) {
  const response = await fetch(new Request(keptAs(file), {cache: 'no-cache'}));
  if (!response.ok) throw new Error(`${file}: the host answered ${response.status}`);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== kDigests.get(file)) throw new Error(`${file}: not the file this version was built with`);
  return response;
}

self.addEventListener('install', (event) => {
  // All the files or none: a version is kept whole or not at all.
  event.waitUntil((async () => {
    const files = [...kDigests.keys()];
    const responses = await Promise.all(files.map(fetchAsBuilt));
    const cache = await caches.open(kCache);
    try {
      await Promise.all(files.map((file, i) => cache.put(keptAs(file), responses[i])));
    } catch (error) {
      await caches.delete(kCache);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// What a request in the scope gets from the cache: the page under its own address (./ or
// index.html, with any query: ?seed=N), every other kept file under its name and without a
// query; null for anything else.
function keptKey(url) {
  if (url.origin !== location.origin) return null;
  const scopePath = new URL(kScope).pathname;
  if (!url.pathname.startsWith(scopePath)) return null;
  const name = url.pathname.slice(scopePath.length);
  if (name === '' || name === 'index.html') return './';
  return kDigests.has(name) && url.search === '' ? name : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  // Every other address of the host, in the scope or not, goes to the network as if there were
  // no worker: a site at a host's root must not answer for the host's other pages.
  const key = request.method === 'GET' ? keptKey(new URL(request.url)) : null;
  if (key === null) return;
  event.respondWith(caches.open(kCache)
      .then((cache) => cache.match(key))
      .then((response) => response || fetch(request)));
});
