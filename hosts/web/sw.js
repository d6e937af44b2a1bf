// The offline copy: every file of one build, cached when the worker installs.
// The copy belongs to the worker's folder (its scope): two builds in sibling
// folders of one site keep their own. Each file is listed with the hash of its
// bytes, and a new build takes every file whose hash it already holds from the
// previous copy, so only what changed is downloaded. A new build is a new
// worker with a new cache; it waits until the page asks it to take over (before
// loading anything), and then removes the folder's older copies.
const BUILD = '@BUILD@';
const FILES = @FILES@; // [url relative to the scope, hash of its bytes]
const PREFIX = 'glimmer ' + self.registration.scope + ' ';
const CACHE = PREFIX + BUILD;
// The copy's own list of hashes, kept in it for the next build to compare with.
const HASHES = new URL('.glimmer-hashes.json', self.registration.scope).href;

// Opened once for the worker's life: every request is answered from it.
let opened = null;
const ownCache = () => (opened = opened || caches.open(CACHE));

async function olderCopies() {
  const names = (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== CACHE);
  const copies = [];
  for (const name of names.reverse()) {
    const cache = await caches.open(name);
    const listed = await cache.match(HASHES);
    if (listed) copies.push({ cache, hashes: new Map(await listed.json()) });
  }
  return copies;
}

// A file the older copy holds with the same hash, else from the server.
async function precache(cache, copies, [path, hash]) {
  const url = new URL(path, self.registration.scope).href;
  for (const copy of copies) {
    if (copy.hashes.get(url) !== hash) continue;
    const kept = await copy.cache.match(url);
    if (kept) return cache.put(url, kept);
  }
  const response = await fetch(new Request(url, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
  // A host that redirects (index.html to the folder, say) gives a response
  // that a navigation may not be answered with: keep its content only.
  if (!response.redirected) return cache.put(url, response);
  const { status, statusText, headers } = response;
  return cache.put(url, new Response(await response.blob(), { status, statusText, headers }));
}

// A few at a time, as a browser asks a server: all at once, the answers would
// crowd the page's own downloads on a first visit.
async function inTurns(items, atOnce, each) {
  let next = 0;
  const lane = async () => {
    while (next < items.length) await each(items[next++]);
  };
  await Promise.all(Array.from({ length: Math.min(atOnce, items.length) }, lane));
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const [cache, copies] = await Promise.all([ownCache(), olderCopies()]);
      await inTurns(FILES, 6, (file) => precache(cache, copies, file));
      const hashes = FILES.map(([path, hash]) => [new URL(path, self.registration.scope).href, hash]);
      await cache.put(HASHES, new Response(JSON.stringify(hashes), { headers: { 'Content-Type': 'application/json' } }));
    })()
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
  );
});

// The cached file for a request: its exact address, without the query (the
// test hook's ?script=), and the page itself for the folder.
async function cached(request) {
  const cache = await ownCache();
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return (await cache.match(url.href)) || (request.mode === 'navigate' && url.href === self.registration.scope
    ? cache.match(new URL('index.html', self.registration.scope).href)
    : undefined);
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(cached(event.request).then((hit) => hit || fetch(event.request)));
});
