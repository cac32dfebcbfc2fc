// Playing in the page: a finger on a touch screen steers the squad, and a
// hidden tab passes no game time.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { serve } from './support/server.mjs';
import { drive, launch, open, running } from './support/browser.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function answerPrivacy(page) {
  await page.goto(server.url('/?seed=3'));
  await running(page);
  await drive(page, { cmd: 'step', frames: 2 });
  await drive(page, { cmd: 'tap', path: 'Canvas/GameUI/Privacy/Agree' });
  assert.equal((await drive(page, { cmd: 'scene' })).timeScale, 1);
}

// The squad moves sideways as one under Player, which runs down the road.
const squadX = async (page) => (await drive(page, { cmd: 'get', path: 'Player/Soldiers', field: 'position' }))[0];

test('a finger dragged sideways on the touch screen steers the squad', async () => {
  const { context, page } = await open(browser, { hasTouch: true, isMobile: true });
  await answerPrivacy(page);
  await drive(page, { cmd: 'tap', path: 'Canvas/GameUI/btnPlay' });
  await drive(page, { cmd: 'wait_until', scene: 'GameMission', timeout: 1 });
  // The run goes live a second after the level starts.
  await drive(page, { cmd: 'wait', seconds: 1.5 });
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const box = await page.locator('#canvas').boundingBox();
  const y = box.y + box.height * 0.75;
  const x = (share) => box.x + box.width * share;

  // The first touch starts the run; the squad then follows the finger.
  await touch('touchStart', x(0.5), y);
  await drive(page, { cmd: 'step', frames: 5 });
  const start = await squadX(page);
  const moved = [];
  for (const [to, frames] of [[0.85, 40], [0.15, 60]]) {
    for (let i = 1; i <= 8; ++i) await touch('touchMove', x(0.5 + ((to - 0.5) * i) / 8), y);
    await drive(page, { cmd: 'step', frames });
    moved.push((await squadX(page)) - start);
  }
  await touch('touchEnd');
  // Right and then left of where it started, in whichever world direction the screen's right is.
  assert.ok(Math.abs(moved[0]) > 0.5, `the squad moved with the finger: ${moved}`);
  assert.ok(Math.sign(moved[1]) === -Math.sign(moved[0]) && Math.abs(moved[1]) > 0.5, `and back past its start: ${moved}`);
  await context.close();
});

test('a hidden tab passes no game time until it shows again', async () => {
  const { context, page } = await open(browser);
  await answerPrivacy(page);
  const visibility = (hidden) =>
    page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);

  const before = await drive(page, { cmd: 'scene' });
  await visibility(true);
  const hiddenAt = await page.evaluate(() => window.zguard.frames());
  await page.waitForTimeout(3000);
  const hiddenFrames = (await page.evaluate(() => window.zguard.frames())) - hiddenAt;
  await visibility(false);
  const after = await drive(page, { cmd: 'scene' });

  assert.ok(hiddenFrames <= 1, `${hiddenFrames} frames drawn while hidden`);
  // The frames around the hidden span are ordinary ones, none of them its 3 s (or the clamp's 1/3 s).
  const frames = after.frame - before.frame;
  assert.ok(frames <= 6, `${frames} frames between the two requests`);
  assert.ok(after.time - before.time < 0.25, `${(after.time - before.time).toFixed(3)} game seconds passed`);
  await context.close();
});

test('the privacy link opens in a new tab that cannot reach back into the game', async () => {
  const { context, page } = await open(browser, {
    init: () => {
      window.opened = [];
      window.open = (...args) => {
        window.opened.push(args);
        return null;
      };
    },
  });
  await page.goto(server.url('/?seed=3'));
  await running(page);
  await drive(page, { cmd: 'step', frames: 2 });
  await drive(page, { cmd: 'tap', path: 'Canvas/GameUI/Privacy/Window/Link' });
  const opened = await page.evaluate(() => window.opened);
  assert.equal(opened.length, 1, JSON.stringify(opened));
  const [url, target, features] = opened[0];
  assert.match(url, /^https?:\/\//);
  assert.equal(target, '_blank');
  assert.match(features, /noopener/);
  await context.close();
});
