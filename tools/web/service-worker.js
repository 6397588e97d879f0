'use strict';
// Keeps the page's files, so that after the first visit the game starts without a network (from
// the home screen too). The build names the kept copy after its files: a new build's worker keeps
// a copy of its own and, once no page of the old build is open any more, takes over and drops the
// old copy, so a page never mixes two builds' files.
const build = '@PAGE_BUILD@';
// Every file the page loads, with the size of those the page checks (filled in by the build).
const keptFiles = [@PAGE_KEPT_FILES@];
const checkedSizes = { 'gachadive.wasm': @PAGE_WASM_SIZE@, 'gachadive.data': @PAGE_DATA_SIZE@,
                       'gachadive-later.data': @PAGE_LATER_DATA_SIZE@ };

// One copy per folder the game is served from and per build.
const ownPrefix = `gachadive ${self.registration.scope} `;
const keptCopy = ownPrefix + build;

// A file that does not come whole fails the worker's install: it is tried again at the next visit.
async function keep(cache, file) {
  const response = await fetch(file, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
  const bytes = await response.blob();
  if (file in checkedSizes && bytes.size !== checkedSizes[file]) {
    throw new Error(`${file}: ${bytes.size} bytes where ${checkedSizes[file]} were expected`);
  }
  await cache.put(file, new Response(bytes, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(keptCopy).then((cache) => Promise.all(keptFiles.map((file) => keep(cache, file)))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith(ownPrefix) && name !== keptCopy).map((name) => caches.delete(name)))));
});

// The kept copy first; what it does not hold comes from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(keptCopy).then(async (cache) =>
    (await cache.match(event.request, { ignoreSearch: event.request.mode === 'navigate' })) ||
    fetch(event.request)));
});
