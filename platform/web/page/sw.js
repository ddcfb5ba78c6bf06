// sw.js -- the page's service worker: the site kept whole in the browser, so that it plays
// without a network once it has been visited
//
// The build writes the site's list into SITE below (platform/web/site_worker.js): every file a
// visit needs, each with its SHA-256, and a version made of them all. A version is put into a
// cache of its own only when every one of its files has arrived and is the file the list names;
// anything less (a file missing, a file of another version, the network gone) leaves the
// version before in place, whole. The page (offline.js) is told once a new version waits, and
// says so; the player's reload takes it. Requests are answered from the version in use, and
// anything it does not hold from the network.
'use strict';

const SITE = /* the site's list */ null;
const CACHE = 'skyrake-' + SITE.version;
const PREFIX = 'skyrake-';

function hex(buffer) {
    return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of the list, fetched past every cache and checked against its hash.
async function fetchChecked(file) {
    const response = await fetch(new Request(file.path, {cache: 'no-store'}));
    if (!response.ok)
        throw new Error(`${file.path}: HTTP ${response.status}`);
    const body = await response.clone().arrayBuffer();
    const sum = hex(await crypto.subtle.digest('SHA-256', body));
    if (sum !== file.sha256)
        throw new Error(`${file.path}: not the file of version ${SITE.version}`);
    return response;
}

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const responses = await Promise.all(SITE.files.map(fetchChecked));
        // Only a whole version is put in place (a cache left half full by a failed try is
        // emptied first).
        await caches.delete(CACHE);
        const cache = await caches.open(CACHE);
        await Promise.all(SITE.files.map((file, i) => cache.put(new URL(file.path, self.registration.scope).href,
                                                              responses[i])));
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys())
            if (name.startsWith(PREFIX) && name !== CACHE)
                await caches.delete(name);
        await self.clients.claim();
    })());
});

// The page's reload, once it has said a new version waits: this version takes over.
self.addEventListener('message', (event) => {
    if (event.data === 'take over')
        self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope))
        return;
    event.respondWith((async () => {
        const cache = await caches.open(CACHE);
        // The page itself under any of its addresses (its folder, index.html, with a query);
        // a shared link's game is in its fragment, which no request carries.
        let url = new URL(request.url);
        url.search = '';
        url.hash = '';
        if (request.mode === 'navigate' || url.href === self.registration.scope)
            url = new URL('index.html', self.registration.scope);
        const kept = await cache.match(url.href);
        return kept || fetch(request);
    })());
});
