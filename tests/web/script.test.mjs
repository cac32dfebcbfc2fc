// The example driver script plays level 1 to the win in the page, through ?script=.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { serve } from './support/server.mjs';
import { launch, open, scriptOutcome } from './support/browser.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('the first-level example wins level 1 and takes a screenshot', async () => {
  const example = await readFile(fileURLToPath(new URL('../../tools/examples/first-level.jsonl', import.meta.url)), 'utf8');
  // A screenshot at the win: the script fails if the browser cannot take one.
  server.fault('/scripts/first-level.jsonl', { body: example + '{"cmd": "screenshot", "file": "win.png"}\n' });
  const { context, page } = await open(browser);
  await page.goto(server.url('/?seed=1&script=scripts/first-level.jsonl'));
  // About 2,200 frames at the browser's pace.
  assert.equal(await scriptOutcome(page, 240_000), 'passed');
  assert.ok(page.lines.some((l) => l.includes('"file":"win.png"') && l.includes('"width":540')), 'the screenshot was written');
  assert.deepEqual(page.errors, []);
  await context.close();
});
