// The service worker: after one visit the game starts with no network.
//
// The build (app/WebBuildId.cmake) puts a line in front of this file,
// self.zguardBuild = {id, files: {name: size}}: the id names this build's
// cache, and the files are what it precaches. Files are served from the cache
// first, since a build's files never change under its id; the page itself
// (a navigation) comes from the network first, so that a new build is seen
// on the next visit, and from the cache when the network fails. A new build
// is a new sw.js: it takes over at once and deletes the caches of the others.

const build = self.zguardBuild || { id: "dev", files: {} };
const CACHE = "zguard-" + build.id;
const PREFIX = "zguard-";
// A navigation that has not answered by then is served from the cache: a
// phone on a dead network can hang on a request for a long time.
const NETWORK_WAIT_MS = 4000;

function url(name) {
  return new URL(name, self.registration.scope).href;
}

async function precache() {
  const cache = await caches.open(CACHE);
  const names = Object.keys(build.files).concat(["build.js"]);
  // "no-cache": the HTTP cache may answer only after the server says it is
  // current (a cheap 304), so a stale file never lands under a new id.
  await Promise.all(
    names.map(async (name) => {
      const response = await fetch(new Request(url(name), { cache: "no-cache" }));
      if (!response.ok) throw new Error(name + ": HTTP " + response.status);
      const body = await response.clone().arrayBuffer();
      const want = build.files[name];
      // A server that has half moved to another build would mix two builds
      // in one cache: better no new cache than a broken one.
      if (want !== undefined && body.byteLength !== want)
        throw new Error(name + ": " + body.byteLength + " bytes, the build has " + want);
      await cache.put(url(name), response);
    }),
  );
}

self.addEventListener("install", (event) => {
  event.waitUntil(precache().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

async function fromCache(request) {
  const cache = await caches.open(CACHE);
  // The page with a query (?script=..., ?seed=...) is the same page.
  return cache.match(request, { ignoreSearch: true });
}

async function page(request) {
  const cached = fromCache(new Request(url("index.html")));
  const network = fetch(request);
  const late = new Promise((resolve) => setTimeout(resolve, NETWORK_WAIT_MS));
  try {
    const first = await Promise.race([network, late.then(() => null)]);
    if (first && (first.ok || !(await cached))) return first;
    if (!first && !(await cached)) return await network;
  } catch (e) {
    if (!(await cached)) throw e;
  }
  return cached;
}

async function file(request) {
  return (await fromCache(request)) || fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === "navigate" ? page(request) : file(request));
});
