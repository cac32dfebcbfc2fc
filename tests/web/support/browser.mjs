// Debian's chromium, headless, through playwright-core (which never downloads
// a browser here): the executable from ZG_CHROMIUM, /usr/bin/chromium, or the
// PATH. SwiftShader stands in for a GPU so that WebGL2 draws on any machine.

import { chromium } from 'playwright-core';
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';
import assert from 'node:assert/strict';

export function chromiumPath() {
  const runnable = (file) => {
    try {
      accessSync(file, constants.X_OK);
      return true;
    } catch {
      return false;
    }
  };
  if (process.env.ZG_CHROMIUM) return process.env.ZG_CHROMIUM;
  if (runnable('/usr/bin/chromium')) return '/usr/bin/chromium';
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (dir && runnable(join(dir, name))) return join(dir, name);
  throw new Error('no chromium: install Debian\'s chromium (scripts/deps --web) or set ZG_CHROMIUM');
}

export function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      '--disable-sync',
      ...extraArgs,
    ],
  });
}

// The phone's portrait screen, one CSS pixel a device pixel, so that the
// drawing buffer is the desktop window's 540 x 960.
export const portrait = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };

// A fresh context (its own localStorage, caches and service workers) and a
// page in it that keeps what it says: console errors, uncaught exceptions,
// and every line the game logs.
export async function open(browser, options = {}) {
  const { init, ...contextOptions } = options;
  const context = await browser.newContext({ ...portrait, ...contextOptions });
  if (init) await context.addInitScript(init);
  const page = await watch(await context.newPage());
  return { context, page };
}

export async function watch(page) {
  page.errors = [];
  page.lines = [];
  page.on('console', (m) => {
    page.lines.push(m.text());
    if (m.type() === 'error') page.errors.push(`${m.text()} (${m.location().url || 'the page'})`);
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

// Waits for the game to draw and run; a page that shows an error instead fails at once, saying what it showed.
export async function running(page, timeout = 60_000) {
  await page.waitForFunction(
    () => window.zguard && (window.zguard.state !== 'loading' || window.zguard.frames() > 0),
    null,
    { timeout },
  );
  const state = await page.evaluate(() => ({
    state: window.zguard.state,
    frames: window.zguard.frames(),
    message: window.zguard.message,
    text: document.querySelector('#message:not([hidden])')?.textContent ?? null,
  }));
  assert.equal(state.state, 'running', `the page did not start the game: ${JSON.stringify(state)}; ${page.lines.slice(-5).join(' | ')}`);
  return state;
}

// One driver request's whole reply, {ok, result} or {ok: false, error}.
export function ask(page, request) {
  return page.evaluate((r) => window.zguard.driver(r), request);
}

// One driver request; its result, or a failure with the driver's error.
export async function drive(page, request) {
  const reply = await ask(page, request);
  assert.ok(reply && reply.ok, `${JSON.stringify(request)}: ${JSON.stringify(reply)}`);
  return reply.result;
}

// The store as the page keeps it, read from localStorage.
export function storedPrefs(page) {
  return page.evaluate(() => {
    const text = localStorage.getItem('zguard.prefs');
    return text === null ? null : JSON.parse(text);
  });
}

// A script's outcome: waits until it is no longer "running" (or absent) and returns it.
export async function scriptOutcome(page, timeout) {
  const handle = await page.waitForFunction(
    () => {
      const title = document.title.startsWith('zguard: ') ? document.title.slice('zguard: '.length) : null;
      const outcome = document.querySelector('canvas')?.getAttribute('data-script') || title;
      return outcome && outcome !== 'running' ? outcome : null;
    },
    null,
    { timeout, polling: 100 },
  );
  return handle.jsonValue();
}
