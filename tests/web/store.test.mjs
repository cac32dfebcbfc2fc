// The store in the browser: progress kept across a reload, a second tab that
// plays without writing, and storage that refuses every write.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { serve } from './support/server.mjs';
import { ask, drive, launch, open, running, storedPrefs, watch } from './support/browser.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const buy = 'Canvas/GameUI/Roster/Viewport/Content/Item1/Lock/BuyPlayer';

// The home screen with the privacy notice answered, as a player leaves it.
async function home(page, query = '?seed=3') {
  await page.goto(server.url('/' + query));
  await running(page);
  await drive(page, { cmd: 'step', frames: 2 });
  const notice = await drive(page, { cmd: 'tree', path: 'Canvas/GameUI/Privacy', depth: 0 });
  if (notice.active) await drive(page, { cmd: 'tap', path: 'Canvas/GameUI/Privacy/Agree' });
}

// Coins to spend, as the home scene reads them when it opens.
async function giveCoins(page, coins) {
  await drive(page, { cmd: 'prefs', key: '0Coin', value: coins });
  await drive(page, { cmd: 'load', name: 'GameGuard' });
  await drive(page, { cmd: 'step', frames: 3 });
}

test('a soldier bought and the coins left are there after a reload', async () => {
  const { context, page } = await open(browser);
  await home(page);
  await giveCoins(page, 100_000);
  assert.match((await ask(page, { cmd: 'prefs', key: 'ItemLock1' })).error, /no key/, 'the second soldier starts locked');
  const tap = await drive(page, { cmd: 'tap', path: buy });
  assert.equal(tap.hit, buy);
  await drive(page, { cmd: 'step', frames: 2 });
  const left = await drive(page, { cmd: 'prefs', key: '0Coin' });
  assert.ok(left < 100_000, `the soldier cost coins (${left} left)`);
  assert.notEqual(await drive(page, { cmd: 'prefs', key: 'ItemLock1' }), 0);

  await page.reload();
  await running(page);
  await drive(page, { cmd: 'step', frames: 3 });
  assert.equal(await drive(page, { cmd: 'prefs', key: '0Coin' }), left);
  assert.notEqual(await drive(page, { cmd: 'prefs', key: 'ItemLock1' }), 0);
  assert.equal((await drive(page, { cmd: 'tree', path: 'Soldiers/Soldier1', depth: 0 })).active, true, 'the soldier is on the field');
  const stored = await storedPrefs(page);
  assert.equal(stored['0Coin'], left);
  assert.notEqual(stored.ItemLock1 ?? 0, 0);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a second tab says so, plays, and writes nothing', async () => {
  const { context, page: first } = await open(browser);
  await home(first);
  await giveCoins(first, 100_000);

  const second = await watch(await context.newPage());
  await second.goto(server.url('/?seed=4'));
  await running(second);
  await second.locator('#banner[data-kind="second-tab"]').waitFor({ state: 'visible', timeout: 10_000 });
  assert.equal(await second.evaluate(() => window.zguard.message), 'second-tab');
  assert.equal(await first.evaluate(() => window.zguard.message), null, 'the first tab shows no banner');
  // With the first tab gone, whatever changes the store is the second one.
  await first.close();
  const saved = await second.evaluate(() => localStorage.getItem('zguard.prefs'));
  // The first tab played on until it closed: a kill may have paid a few coins more.
  const coins = Number(/"0Coin":(\d+)/.exec(saved)?.[1]);
  assert.ok(coins >= 100_000 && coins < 101_000, `stored coins ${coins}`);

  // It plays from the stored progress: the coins are there to spend.
  await drive(second, { cmd: 'step', frames: 3 });
  const start = await drive(second, { cmd: 'prefs', key: '0Coin' });
  assert.ok(start >= 100_000, `the second tab starts with ${start}`);
  await drive(second, { cmd: 'tap', path: buy });
  await drive(second, { cmd: 'wait', seconds: 2 });
  assert.ok((await drive(second, { cmd: 'prefs', key: '0Coin' })) < start, 'the second tab spent');
  assert.match((await ask(second, { cmd: 'prefs', key: 'Level', value: 7 })).error, /another tab/);
  assert.equal(await second.evaluate(() => localStorage.getItem('zguard.prefs')), saved);
  await context.close();
});

test('storage that refuses every write shows that progress is not saved, and the game plays on', async () => {
  const { context, page } = await open(browser, {
    init: () => {
      Storage.prototype.setItem = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
  });
  // The privacy notice, answered in the store as it shows, is the first write.
  await home(page);
  const banner = page.locator('#banner[data-kind="not-saving"]');
  await banner.waitFor({ state: 'visible', timeout: 10_000 });
  assert.match(await banner.innerText(), /full/);
  const before = await drive(page, { cmd: 'scene' });
  const after = await drive(page, { cmd: 'wait', seconds: 1 });
  assert.ok(after.time >= before.time + 1 - 1e-3);
  assert.equal(await page.evaluate(() => window.zguard.state), 'running');
  assert.equal(await storedPrefs(page), null);
  await context.close();
});
