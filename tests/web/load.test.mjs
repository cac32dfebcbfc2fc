// Loading the page: a normal start, a start offline after one visit, and
// each way it can fail to start with the message the player is shown.

import { after, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { serve } from './support/server.mjs';
import { drive, launch, open, running, scriptOutcome } from './support/browser.mjs';
import { pngSize } from './support/png.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});
beforeEach(() => server.clearFaults());

// The message shown instead of the game, once the page has given up.
async function shownMessage(page) {
  const message = page.locator('#message');
  await message.waitFor({ state: 'visible', timeout: 30_000 });
  return { kind: await message.getAttribute('data-kind'), text: await message.innerText() };
}

test('the page draws the game and logs no console error', async () => {
  const { context, page } = await open(browser);
  await page.goto(server.url('/?seed=3'));
  await running(page);
  await page.waitForFunction(() => window.zguard.frames() > 2);
  assert.equal(typeof (await page.evaluate(() => window.zguard.firstFrameMs)), 'number');
  assert.equal(await page.evaluate(() => window.zguard.message), null);
  // The driver's screenshot is the drawn picture, at the canvas's size.
  const shot = await drive(page, { cmd: 'screenshot', file: 'home.png' });
  const png = pngSize(shot.png);
  assert.deepEqual([png.width, png.height], [540, 960]);
  assert.ok(png.bytes > 10_000, `a picture of the home screen, not a blank one (${png.bytes} bytes)`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('after one visit the game starts with the network cut off', async () => {
  const { context, page } = await open(browser);
  await page.goto(server.url('/'));
  await running(page);
  // The service worker has the build once it controls the page and is active.
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((ok) => navigator.serviceWorker.addEventListener('controllerchange', ok, { once: true }));
  });
  await context.setOffline(true);
  await page.reload();
  await running(page);
  await page.waitForFunction(() => window.zguard.frames() > 2);
  await context.close();
});

test('a browser without WebGL2 is told so', async () => {
  const { context, page } = await open(browser, {
    init: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    },
  });
  await page.goto(server.url('/'));
  assert.equal((await shownMessage(page)).kind, 'no-webgl2');
  assert.equal(await page.evaluate(() => window.zguard.message), 'no-webgl2');
  await context.close();
});

describe('a broken download stops the load and names the file', () => {
  const cases = [
    { name: 'a .wasm cut short', path: '/zguard.wasm', fault: { truncate: 100_000 }, names: 'zguard.wasm' },
    { name: 'a .data that is another file', path: '/zguard.data', fault: { file: 'zguard.js' }, names: 'zguard.data' },
  ];
  for (const { name, path, fault, names } of cases)
    test(name, async () => {
      server.fault(path, fault);
      const { context, page } = await open(browser);
      await page.goto(server.url('/'));
      const message = await shownMessage(page);
      assert.equal(message.kind, 'load-failed');
      assert.match(message.text, new RegExp(names.replace('.', '\\.')));
      assert.equal(await page.evaluate(() => window.zguard.state), 'error');
      await context.close();
    });
});

describe('a script that cannot run fails with its cause', () => {
  const cases = [
    { name: 'one that is not there', fault: { status: 404 }, cause: /failed: .*scripts\/broken\.jsonl.*404/ },
    { name: 'one that is not JSON', fault: { body: 'this is not a request\n' }, cause: /^failed: .*:1: not JSON/ },
  ];
  for (const { name, fault, cause } of cases)
    test(name, async () => {
      server.fault('/scripts/broken.jsonl', fault);
      const { context, page } = await open(browser);
      await page.goto(server.url('/?script=scripts/broken.jsonl'));
      const outcome = await scriptOutcome(page, 30_000);
      assert.match(outcome, cause);
      assert.equal(await page.title(), 'zguard: ' + outcome);
      await context.close();
    });
});
