// The page's service worker: the site's files kept in a cache of this build, served from there
// first, so that the game installs and plays offline. tools/web/service_worker.js fills in the
// cache's name and the build's files, each with its digest; a new build is a new cache, which
// takes over once it holds every file of that build, and the old ones go on activate.
'use strict';
const Cache = '@MORVA_CACHE@';
const Files = @MORVA_FILES@;

self.addEventListener('install', (e) => {
  // Every file of this build or none: a half-filled cache would start a game that cannot load
  // its module. Each request passes the browser's own HTTP cache, which a server that sends no
  // cache header lets keep the previous build's files for days; and each answer must be the
  // file this build made, by its digest, or the install fails and the build before stays in
  // charge (a server halfway through receiving a new build, a proxy's stale copy). The browser
  // tries again on a later visit.
  // Nothing goes into the cache before every answer has come: a failed install leaves none.
  const got = Files.map(([file, integrity]) => {
    const request = new Request(file, { cache: 'reload', integrity });
    return fetch(request).then((answer) => {
      if (!answer.ok) throw new Error(`${file}: ${answer.status}`);
      return [request, answer];
    });
  });
  e.waitUntil(Promise.all(got)
      .then((answers) => caches.open(Cache).then((c) => Promise.all(answers.map(([q, a]) => c.put(q, a)))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('morva-') && n !== Cache)
                                        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The paths of this build's files, which alone the worker answers. Anything else (the
// browser's own ask for /favicon.ico, say) goes to the network as if there were no worker: a
// request of that kind that the page's leaving cuts short is then the browser's own, not an
// error the worker reports in the page.
const Kept = new Set(Files.map(([file]) => new URL(file, self.location).pathname));

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin || !Kept.has(url.pathname)) return;
  // match, not open: open would make the cache anew in a worker whose cache a newer one dropped.
  e.respondWith(caches.match(e.request, { cacheName: Cache, ignoreSearch: true })
      .then((hit) => hit || fetch(e.request)));
});
