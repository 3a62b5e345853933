// The service worker: the page's files are kept as they were last fetched,
// so that the page works offline once loaded; the compiler's files, named
// by its version, are kept from the first Run on and never fetched again.

const shellCache = `trundlet-shell-${BUILD_ID}`;
const compilerCache = `trundlet-compiler-${CLANG_VERSION}`;
const shell = ['./', 'index.html', 'style.css', 'main.js', 'trundlet-module.js', 'trundlet-module.wasm',
               'run-worker.js', 'clang/worker.js'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(shellCache).then((cache) => cache.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      const old = (name.startsWith('trundlet-shell-') && name !== shellCache) ||
                  (name.startsWith('trundlet-compiler-') && name !== compilerCache);
      if (old) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The compiler's files: from the cache when they are there.
async function cacheFirst(request) {
  const cache = await caches.open(compilerCache);
  const kept = await cache.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

// The page's files: fresh when the network answers, else as kept.
async function networkFirst(request) {
  const cache = await caches.open(shellCache);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const compiler = url.pathname.includes('/clang/') && !url.pathname.endsWith('/worker.js');
  event.respondWith(compiler ? cacheFirst(event.request) : networkFirst(event.request));
});
