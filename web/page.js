// The page that starts the game: it checks what the browser can do, takes the
// store's lock, downloads the program and its data with a progress bar of
// bytes, starts the program, and shows a plain message instead of a blank page
// when anything stops it. docs/web.md describes the page and its messages;
// window.zguard is its face for tests and tools.
"use strict";

(() => {
  const TEXTS = {
    en: {
      loading: (got, total) => "Loading " + mb(got) + " of " + mb(total),
      starting: "Starting\u2026",
      retry: "Try again",
      "no-wasm": ["This browser cannot run zguard", "It has no WebAssembly. Open the page in a current Chrome, Safari, Firefox or Edge."],
      "no-webgl2": [
        "zguard needs WebGL 2",
        "This browser or device offers no WebGL 2, or has it turned off. Try a current browser, or turn graphics acceleration on in its settings.",
      ],
      "load-failed": ["zguard could not start", "A file of the game did not load. Check the connection and try again."],
      broken: ["zguard could not start", "The game stopped while it started. Reload the page to try again."],
      stopped: ["zguard stopped", "The game ran into an error and stopped. Reload the page to play on: your saved progress is kept."],
      "second-tab": "zguard is already open in another tab: progress made here is not saved.",
      "not-saving": (why) => "Progress is not being saved: " + why,
    },
    zh: {
      loading: (got, total) => "\u52a0\u8f7d\u4e2d " + mb(got) + " / " + mb(total),
      starting: "\u542f\u52a8\u4e2d\u2026",
      retry: "\u91cd\u8bd5",
      "no-wasm": ["\u6b64\u6d4f\u89c8\u5668\u65e0\u6cd5\u8fd0\u884c zguard", "\u5b83\u4e0d\u652f\u6301 WebAssembly\u3002\u8bf7\u7528\u6700\u65b0\u7248\u7684 Chrome\u3001Safari\u3001Firefox \u6216 Edge \u6253\u5f00\u3002"],
      "no-webgl2": ["zguard \u9700\u8981 WebGL 2", "\u6b64\u6d4f\u89c8\u5668\u6216\u8bbe\u5907\u4e0d\u652f\u6301 WebGL 2\uff0c\u6216\u5df2\u5c06\u5176\u5173\u95ed\u3002\u8bf7\u6362\u7528\u6700\u65b0\u6d4f\u89c8\u5668\uff0c\u6216\u5728\u8bbe\u7f6e\u4e2d\u5f00\u542f\u786c\u4ef6\u52a0\u901f\u3002"],
      "load-failed": ["zguard \u65e0\u6cd5\u542f\u52a8", "\u6e38\u620f\u6587\u4ef6\u672a\u80fd\u52a0\u8f7d\u3002\u8bf7\u68c0\u67e5\u7f51\u7edc\u540e\u91cd\u8bd5\u3002"],
      broken: ["zguard \u65e0\u6cd5\u542f\u52a8", "\u6e38\u620f\u5728\u542f\u52a8\u65f6\u505c\u6b62\u3002\u8bf7\u5237\u65b0\u9875\u9762\u91cd\u8bd5\u3002"],
      stopped: ["zguard \u5df2\u505c\u6b62", "\u6e38\u620f\u51fa\u9519\u5e76\u5df2\u505c\u6b62\u3002\u8bf7\u5237\u65b0\u9875\u9762\u7ee7\u7eed\u6e38\u620f\uff0c\u5df2\u4fdd\u5b58\u7684\u8fdb\u5ea6\u4e0d\u4f1a\u4e22\u5931\u3002"],
      "second-tab": "zguard \u5df2\u5728\u53e6\u4e00\u4e2a\u6807\u7b7e\u9875\u4e2d\u6253\u5f00\uff1a\u5728\u6b64\u5904\u7684\u8fdb\u5ea6\u4e0d\u4f1a\u4fdd\u5b58\u3002",
      "not-saving": (why) => "\u8fdb\u5ea6\u672a\u80fd\u4fdd\u5b58\uff1a" + why,
    },
  };
  const T = TEXTS[(navigator.language || "").toLowerCase().startsWith("zh") ? "zh" : "en"];
  document.documentElement.lang = T === TEXTS.zh ? "zh-CN" : "en";

  function mb(bytes) {
    return (bytes / 1048576).toFixed(1) + " MB";
  }

  const $ = (selector) => document.querySelector(selector);
  const canvas = $("#canvas");
  const loading = $("#loading");
  const banner = $("#banner");
  const message = $("#message");
  // What the build says it shipped (build.js): the files' sizes, the loading
  // bar's totals when a server sends no usable Content-Length.
  const build = self.zguardBuild || { id: "", files: {} };

  // --- window.zguard ---------------------------------------------------------
  let resolveDriver;
  const driverReady = new Promise((resolve) => (resolveDriver = resolve));
  const module = {};
  const api = {
    state: "loading",
    firstFrameMs: null,
    // Requests made before the program is ready wait for it.
    driver: (request) => driverReady.then((driver) => driver(request)),
    frames: () => module.zguardFrames || 0,
  };
  Object.defineProperty(api, "message", {
    enumerable: true,
    get: () => (!message.hidden && message.dataset.kind) || (!banner.hidden && banner.dataset.kind) || null,
  });
  window.zguard = api;

  // --- Messages --------------------------------------------------------------
  class LoadError extends Error {
    constructor(file, cause) {
      super(file + ": " + cause);
    }
  }

  // A blocking message replaces the game; the first one stays.
  function fail(kind, detail, texts) {
    if (api.state === "error") return;
    const [title, text] = texts || T[kind];
    api.state = "error";
    loading.hidden = true;
    banner.hidden = true;
    message.dataset.kind = kind;
    message.querySelector(".title").textContent = title;
    message.querySelector(".text").textContent = text;
    const more = message.querySelector(".detail");
    more.textContent = detail || "";
    more.hidden = !detail;
    const retry = message.querySelector(".retry");
    retry.textContent = T.retry;
    retry.hidden = kind !== "load-failed";
    retry.onclick = () => location.reload();
    message.hidden = false;
    if (detail) console.error("zguard: " + detail);
  }

  // A banner over the game that leaves it playable; the player may close it.
  function showBanner(kind, text) {
    banner.dataset.kind = kind;
    banner.querySelector(".text").textContent = text;
    banner.hidden = api.state === "error";
  }
  banner.querySelector(".close").addEventListener("click", () => (banner.hidden = true));

  // --- What the browser can do -----------------------------------------------
  function missing() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") return "no-wasm";
    let gl = null;
    try {
      gl = document.createElement("canvas").getContext("webgl2");
    } catch (e) {
      gl = null;
    }
    if (!gl) return "no-webgl2";
    // A context of its own would count against the browser's few until collected.
    const lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return null;
  }

  // --- Downloads with progress -----------------------------------------------
  const progress = { got: {}, total: {} };
  function showProgress() {
    let got = 0;
    let total = 0;
    for (const name of Object.keys(progress.total)) {
      got += progress.got[name] || 0;
      total += progress.total[name];
    }
    const share = total > 0 ? Math.min(1, got / total) : 0;
    $("#loading .fill").style.width = (share * 100).toFixed(1) + "%";
    loading.setAttribute("aria-valuenow", Math.round(share * 100));
    $("#loading .status").textContent = total > 0 && got >= total ? T.starting : T.loading(got, total);
  }

  // The file's bytes, all of them: the cause of a failure names the file.
  // sniff(bytes) throws when they are not what the file should be, which
  // says more than their count (a server's HTML page in the file's place).
  async function download(name, sniff) {
    progress.total[name] = build.files[name] || 0;
    progress.got[name] = 0;
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      throw new LoadError(name, "network error (" + e.message + ")");
    }
    if (!response.ok) throw new LoadError(name, "HTTP " + response.status + (response.statusText ? " " + response.statusText : ""));
    // A compressed transfer's Content-Length counts the compressed bytes.
    const encoding = (response.headers.get("Content-Encoding") || "identity").toLowerCase();
    const length = Number(response.headers.get("Content-Length"));
    const expected = encoding === "identity" && length > 0 ? length : build.files[name] || 0;
    if (expected) progress.total[name] = expected;
    const chunks = [];
    let got = 0;
    if (response.body && response.body.getReader) {
      const reader = response.body.getReader();
      for (;;) {
        let part;
        try {
          part = await reader.read();
        } catch (e) {
          throw new LoadError(name, "truncated: the download broke off after " + got + " of " + (expected || "?") + " bytes (" + e.message + ")");
        }
        if (part.done) break;
        chunks.push(part.value);
        got += part.value.length;
        progress.got[name] = got;
        showProgress();
      }
    } else {
      const whole = new Uint8Array(await response.arrayBuffer());
      chunks.push(whole);
      got = whole.length;
    }
    if (expected && got < expected) throw new LoadError(name, "truncated: " + got + " of " + expected + " bytes");
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    if (sniff) sniff(bytes);
    // The build's own count catches what a server's header cannot: a file
    // cut short at its source, or one of another build beside this one.
    const built = build.files[name];
    if (built && got < built) throw new LoadError(name, "truncated: " + got + " of " + built + " bytes");
    if (built && got !== built) throw new LoadError(name, got + " bytes where the build has " + built + ": a file of another build");
    progress.got[name] = progress.total[name] = got;
    showProgress();
    return bytes;
  }

  // Compiling starts as soon as the bytes are in, while the data still loads.
  async function loadProgram() {
    const bytes = await download("zguard.wasm", (bytes) => {
      const magic = [0x00, 0x61, 0x73, 0x6d];
      if (bytes.length < 8 || magic.some((b, i) => bytes[i] !== b)) {
        const start = new TextDecoder().decode(bytes.subarray(0, 24)).replace(/\s+/g, " ").trim();
        throw new LoadError("zguard.wasm", "not a WebAssembly file (it starts with \u201c" + start + "\u201d)");
      }
    });
    try {
      return await WebAssembly.compile(bytes);
    } catch (e) {
      throw new LoadError("zguard.wasm", "does not compile: " + e.message);
    }
  }

  // zguard.js defines createZguard; a script tag says only that it failed,
  // so a second look asks the server why.
  function loadLoader() {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "zguard.js";
      script.onload = () => {
        if (typeof self.createZguard === "function") resolve(self.createZguard);
        else reject(new LoadError("zguard.js", "does not define createZguard"));
      };
      script.onerror = () => {
        fetch("zguard.js", { method: "HEAD", cache: "no-store" }).then(
          (r) => reject(new LoadError("zguard.js", r.ok ? "the browser could not run it" : "HTTP " + r.status + (r.statusText ? " " + r.statusText : ""))),
          (e) => reject(new LoadError("zguard.js", "network error (" + e.message + ")")),
        );
      };
      document.head.appendChild(script);
    });
  }

  // --- The store's owner -------------------------------------------------------
  // One tab writes the store: the one that holds this lock, for its whole life.
  function ownsStore() {
    if (!navigator.locks || typeof navigator.locks.request !== "function") return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks
        .request("zguard-store", { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          return lock ? new Promise(() => {}) : undefined;
        })
        .catch((e) => {
          console.warn("zguard: the store's lock could not be taken (" + e.message + "); this tab saves progress");
          resolve(true);
        });
    });
  }

  // --- ?script= ----------------------------------------------------------------
  async function fetchScript(given) {
    let response;
    let address;
    try {
      address = new URL(given, location.href);
    } catch (e) {
      throw new Error("not an address");
    }
    try {
      response = await fetch(address, { cache: "no-cache" });
    } catch (e) {
      throw new Error("network error (" + e.message + ")");
    }
    if (!response.ok) throw new Error("HTTP " + response.status + (response.statusText ? " " + response.statusText : ""));
    const type = (response.headers.get("Content-Type") || "").toLowerCase();
    if (/^(image|audio|video|font)\/|^application\/(wasm|octet-stream|pdf|zip)/.test(type)) throw new Error("not text (" + type + ")");
    let text;
    try {
      text = new TextDecoder("utf-8", { fatal: true }).decode(await response.arrayBuffer());
    } catch (e) {
      throw new Error("not text (" + (e.name === "TypeError" ? "not UTF-8" : e.message) + ")");
    }
    if (text.includes("\0")) throw new Error("not text (it holds NUL bytes)");
    let name = address.pathname.split("/").pop();
    try {
      name = decodeURIComponent(name);
    } catch (e) {
      // Keep it as it came.
    }
    name = name.replace(/[^A-Za-z0-9._-]/g, "_").replace(/^\.+/, "") || "script.jsonl";
    return { name, text };
  }

  function scriptOutcome(outcome) {
    document.title = "zguard: " + outcome;
    canvas.setAttribute("data-script", outcome);
  }

  // --- Offline -------------------------------------------------------------------
  // Registered once the game runs, so that its precache does not compete with
  // the first download. Without it the game plays; it only needs the network.
  function registerWorker() {
    if (!("serviceWorker" in navigator)) {
      console.warn("zguard: no service worker in this browser or on this address (it needs HTTPS or localhost): the game will not start offline");
      return;
    }
    navigator.serviceWorker.register("sw.js").catch((e) => {
      console.warn("zguard: the service worker could not be registered, so the game will not start offline: " + e.message);
    });
  }

  // --- Start ---------------------------------------------------------------------
  async function start() {
    const lacks = missing();
    if (lacks) return fail(lacks);
    showProgress();

    const params = new URLSearchParams(location.search);
    const given = params.get("script");
    const seed = params.get("seed");
    const script = given ? fetchScript(given).catch((e) => ({ error: e.message })) : Promise.resolve(null);
    const loader = loadLoader();
    const program = loadProgram();
    const data = download("zguard.data");
    // Nobody waits on these yet; their failures are reported below in order.
    for (const p of [loader, program, data]) p.catch(() => {});

    const owner = await ownsStore();
    let factory;
    let wasm;
    let bytes;
    try {
      [factory, wasm, bytes] = await Promise.all([loader, program, data]);
    } catch (e) {
      return fail("load-failed", e.message);
    }
    const run = await script;

    const args = ["--driver", "0"];
    if (run && !run.error) args.splice(0, 2, "--script", "/scripts/" + run.name);
    if (run && run.error) scriptOutcome("failed: " + given + ": " + run.error);
    if (seed !== null) {
      if (/^-?\d+$/.test(seed)) args.push("--seed", seed);
      else console.warn("zguard: ?seed= wants a whole number, not '" + seed + "'; playing without one");
    }
    if (!owner) showBanner("second-tab", T["second-tab"]);

    let failing = false;
    // The program's last word on stderr, which names what stopped it.
    let lastError = "";
    Object.assign(module, {
      canvas,
      arguments: args,
      zguardTab: owner ? "first" : "second",
      print: (line) => console.log(line),
      printErr: (line) => {
        if (line.trim()) lastError = line.trim();
        console.log(line);
      },
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then(
          (instance) => done(instance, wasm),
          (e) => fail("load-failed", new LoadError("zguard.wasm", "does not start: " + e.message).message),
        );
        return {};
      },
      getPreloadedPackage(name, size) {
        if (bytes.length !== size) fail("load-failed", new LoadError(name, bytes.length + " bytes where zguard.js wants " + size + ": files of two builds").message);
        return bytes.buffer;
      },
      // Every end of the program comes here: an exit (a status that is not 0
      // is a failure to start, such as assets that cannot be read) and an
      // exception nothing caught. A script's failure is its outcome instead.
      quit(status, thrown) {
        if (status !== 0 && !(run && !run.error)) {
          const why = thrown && thrown.name === "ExitStatus" ? "exit status " + status : String((thrown && thrown.message) || thrown);
          fail("load-failed", "the program stopped (" + why + ")" + (lastError ? ": " + lastError : ""), api.state === "running" ? T.stopped : T.broken);
        }
        throw thrown;
      },
      preRun: [
        (m) => {
          if (!run || run.error) return;
          const fs = (m && m.FS) || module.FS;
          fs.mkdir("/scripts");
          fs.writeFile("/scripts/" + run.name, run.text);
        },
      ],
      onFirstFrame() {
        api.firstFrameMs = performance.now();
        if (api.state === "error") return;
        api.state = "running";
        loading.classList.add("done");
        setTimeout(() => (loading.hidden = true), 400);
        registerWorker();
      },
      onDriverReady: (driver) => resolveDriver(driver || module.zguardDriver),
      onScriptOutcome: (outcome) => console.log("zguard: script " + outcome),
      // A second tab's banner already says that nothing is saved there.
      zguardStoreNotice(saving, why) {
        if (!owner) return;
        if (saving) {
          failing = false;
          if (banner.dataset.kind === "not-saving") banner.hidden = true;
        } else if (!failing) {
          failing = true;
          showBanner("not-saving", T["not-saving"](why));
        }
      },
      onAbort(what) {
        const text = "the program stopped: " + (what instanceof Error ? what.message : String(what));
        fail("load-failed", text, api.state === "running" ? T.stopped : T.broken);
      },
    });
    try {
      await factory(module);
    } catch (e) {
      fail("load-failed", "the program stopped: " + (e && e.message ? e.message : String(e)), T.broken);
    }
  }

  // No scrolling, zooming or long-press menus over the game.
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("contextmenu", (e) => {
    if (!e.target.closest(".detail")) e.preventDefault();
  });
  document.addEventListener("gesturestart", (e) => e.preventDefault());

  start().catch((e) => fail("load-failed", "the page failed: " + e.message));
})();
