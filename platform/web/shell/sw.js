// Tortivo's service worker: the page, its program and its pack come from the cache first, so
// the game starts without a network once it has been opened once.
//
// The build copies this file into build/web/ and replaces the stamp below with its own build
// stamp; a new stamp makes the browser install the new worker, which fills a fresh cache and
// drops the old one, so a page never mixes two builds' files.
"use strict";

const STAMP = "@TORTIVO_WEB_STAMP@";
const CACHE_PREFIX = "tortivo-";
const CACHE = CACHE_PREFIX + STAMP;

// Relative to the worker's own folder, which is the page's.
const FILES = [
  "index.html",
  "tortivo.js",
  "tortivo.wasm",
  "tortivo.data",
  "manifest.webmanifest",
  "icons/icon-192.png",
  "icons/icon-512.png",
];

const scopeUrl = (path) => new URL(path, self.registration.scope).href;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache: a file kept from the previous build would be stored
    // under the new stamp.
    await cache.addAll(FILES.map((f) => new Request(scopeUrl(f), { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    }
    // The page that registered the worker is served by it from now on, without a reload.
    await self.clients.claim();
  })());
});

// The address of the page itself ("./", "index.html", with or without options) is one entry.
function cacheKey(request) {
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  if (request.mode === "navigate" && url.href === self.registration.scope) return scopeUrl("index.html");
  return url.href;
}

async function fromNetwork(request, key) {
  const response = await fetch(request);
  // Only whole, good answers are kept: a 404 or a partial range must not stand for the file.
  if (response.ok && response.status === 200 && response.type === "basic") {
    const cache = await caches.open(CACHE);
    await cache.put(key, response.clone());
  }
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  if (new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const key = cacheKey(request);
    const cache = await caches.open(CACHE);
    // The options are in the query string; every one of them opens the same files.
    const hit = await cache.match(key, { ignoreSearch: true });
    if (hit) return hit;
    try {
      return await fromNetwork(request, key);
    } catch (err) {
      // Offline and never cached: a page navigation still gets the game.
      if (request.mode === "navigate") {
        const page = await cache.match(scopeUrl("index.html"));
        if (page) return page;
      }
      throw err;
    }
  })());
});
