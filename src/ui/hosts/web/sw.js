// The page's service worker: the site's files kept in a cache of this build's version, served
// from there first, so that the game installs and plays offline. tools/web.sh fills in the
// version and the list of files; a new build is a new cache, and the old ones go on activate.
'use strict';
const Cache = 'morva-@MORVA_VERSION@';
const Files = @MORVA_FILES@;

self.addEventListener('install', (e) => {
  // Every file or none: a half-filled cache would start a game that cannot load its module.
  e.waitUntil(caches.open(Cache).then((c) => c.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('morva-') && n !== Cache)
                                        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== self.location.origin) return;
  // match, not open: open would make the cache anew in a worker whose cache a newer one dropped.
  e.respondWith(caches.match(e.request, { cacheName: Cache, ignoreSearch: true })
      .then((hit) => hit || fetch(e.request)));
});
