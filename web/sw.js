// Offline play: the site's files are kept in a cache named for the site's
// version. A new version (a changed sw.js) is fetched whole while the old one
// keeps playing; once the playing page holds all of its own files it lets the
// new one in, which serves the next start; the old cache goes then.
// The connectivity probe (?probe=) always asks the network.
const VERSION = '/*DD_VERSION*/';
const FILES = /*DD_FILES*/[];
const CACHE = 'dribbledash-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-new-version') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith('dribbledash-') && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin || url.searchParams.has('probe')) return;
  // The page itself is asked for with the game's options in its address.
  const key = event.request.mode === 'navigate' ? new URL('./', self.location).href : event.request;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, { ignoreSearch: event.request.mode === 'navigate' })
      .then((hit) => hit || fetch(event.request))));
});
