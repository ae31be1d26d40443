// service_worker.js -- the page's service worker (sw.js in the site folder): keeps the page's
// files, so that the game plays offline after a first visit, and serves them from what it kept.
//
// The build writes in the files it keeps and a version, a digest of their contents: any change
// to one of them makes a new worker, which the browser installs at the next visit. It fetches
// every file afresh into a cache of its own and drops the one before, so the visit after that
// plays the new files. The cache's name holds the worker's scope, so two copies of the site in
// two folders of one host keep apart.
const kVersion = '@ZOLVAR_SITE_VERSION@';
// The page itself is kept as './', the address the browser already holds it under.
const kFiles = [@ZOLVAR_SITE_FILES@].map((file) => file === 'index.html' ? './' : file);
const kPrefix = 'zolvar ' + self.registration.scope + ' ';
const kCache = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  // no-cache: the host is asked again, so a file the browser holds from before is not kept in
  // place of the new one (the host answers "not modified" for one that has not changed).
  event.waitUntil(caches.open(kCache)
      .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, {cache: 'no-cache'}))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page under any address (./?seed=N, index.html) is the page kept.
  const kept = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(kCache)
      .then((cache) => cache.match(kept))
      .then((response) => response || fetch(request)));
});
