// The page's service worker (tools/web/offline.py writes it next to the page with this build's
// digest and files): it keeps every file of one build in a cache of its own, so a second visit
// starts with no network at all, and a new build replaces the files whole, never half.
// - Installing fetches each file afresh from the server and checks it against the SHA-256 the
//   build wrote here; only when every file has come and matches are they put in the cache
//   "zibbo-BUILD". A file that fails or does not match fails the install, and the build before
//   stays in charge.
// - Activating (at once: the new cache is complete) deletes the caches of other builds.
// - The page and its files are answered from this build's cache. The page asks for its script,
//   wasm and data with ?v=BUILD of its own build: a page of another build (still open from before
//   an update) gets no file of this one, so no page ever runs a new .js with an old .wasm or .data.
const BUILD = '@BUILD@';
const PAGE = '@PAGE@';
const FILES = '@FILES@';
const CACHE = `zibbo-${BUILD}`;
const SCOPE = new URL('./', self.location).pathname;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

async function fetchChecked({ name, sha256 }) {
  // no-cache: the server is asked (a 304 lets the browser's copy serve), and the digest decides.
  const response = await fetch(new Request(name, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  const digest = hex(await crypto.subtle.digest('SHA-256', body));
  if (digest !== sha256) throw new Error(`${name} is not the file of build ${BUILD}`);
  return [name, response];
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const fetched = await Promise.all(FILES.map(fetchChecked));
    const cache = await caches.open(CACHE);
    await Promise.all(fetched.map(([name, response]) => cache.put(name, response)));
    await self.skipWaiting();
  })().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('zibbo-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(SCOPE)) return;
  const name = url.pathname.slice(SCOPE.length) || PAGE;
  if (!FILES.some((f) => f.name === name)) return; // not the page's: the network's
  const wanted = url.searchParams.get('v');
  if (wanted !== null && wanted !== BUILD) {
    event.respondWith(Response.error());
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(request);
  })());
});
