// The web build's figures, printed, for docs/web.md: not a test, run by hand
// after scripts/web-build (measure the start on two cores, as CI has them):
//
//   taskset -c 0,1 node tests/web/figures.mjs
//
// The download, raw and gzip -9; navigation to the first drawn frame (median
// of 5 loads, each in a fresh context); level 1's frame time at 540 x 960
// (median and p95 over about 10 s); and the simulation speed of the web
// build under Node against the native build, on the same autoplay.

import { readdir, readFile } from 'node:fs/promises';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve, webRoot } from './support/server.mjs';
import { drive, launch, open, running } from './support/browser.mjs';

const repo = resolve(fileURLToPath(import.meta.url), '../../..');
const kb = (bytes) => (bytes / 1024).toFixed(0).padStart(6) + ' KiB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];

async function files(dir) {
  const out = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...(await files(path)));
    else out.push(path);
  }
  return out;
}

async function download() {
  console.log(`download (${relative(repo, webRoot)}):            raw       gzip -9`);
  let raw = 0, zipped = 0, gameRaw = 0, gameZipped = 0;
  for (const file of (await files(webRoot)).sort()) {
    const bytes = await readFile(file);
    const z = gzipSync(bytes, { level: 9 }).length;
    const name = relative(webRoot, file);
    raw += bytes.length;
    zipped += z;
    if (['zguard.wasm', 'zguard.js', 'zguard.data'].includes(name)) {
      gameRaw += bytes.length;
      gameZipped += z;
      console.log(`  ${name.padEnd(28)} ${kb(bytes.length)}  ${kb(z)}`);
    }
  }
  console.log(`  ${'the game (.wasm .js .data)'.padEnd(28)} ${kb(gameRaw)}  ${kb(gameZipped)}`);
  console.log(`  ${'every shipped file'.padEnd(28)} ${kb(raw)}  ${kb(zipped)}`);
}

async function inBrowser() {
  const server = await serve();
  const browser = await launch();
  try {
    const starts = [];
    for (let i = 0; i < 5; ++i) {
      const { context, page } = await open(browser);
      await page.goto(server.url('/?seed=3'));
      await running(page);
      starts.push(await page.evaluate(() => window.zguard.firstFrameMs));
      await context.close();
    }
    console.log(`first drawn frame after navigation: median ${median(starts).toFixed(0)} ms (${starts.map((s) => s.toFixed(0)).join(', ')})`);

    const { context, page } = await open(browser);
    await page.goto(server.url('/?seed=1'));
    await running(page);
    await drive(page, { cmd: 'step', frames: 2 });
    await drive(page, { cmd: 'tap', path: 'Canvas/GameUI/Privacy/Agree' });
    await drive(page, { cmd: 'tap', path: 'Canvas/GameUI/btnPlay' });
    await drive(page, { cmd: 'wait_until', scene: 'GameMission', timeout: 1 });
    await drive(page, { cmd: 'press', x: 270, y: 240, frames: 0 });
    // The browser's own frame times, as the player sees them.
    const times = await page.evaluate(
      () =>
        new Promise((done) => {
          const stamps = [];
          const tick = (t) => {
            stamps.push(t);
            if (t - stamps[0] < 10_000) requestAnimationFrame(tick);
            else done(stamps.slice(1).map((s, i) => s - stamps[i]));
          };
          requestAnimationFrame(tick);
        }),
    );
    const size = await page.evaluate(() => [document.querySelector('#canvas').width, document.querySelector('#canvas').height]);
    console.log(
      `level 1 at ${size.join(' x ')}: ${times.length} frames in 10 s, frame time median ${median(times).toFixed(1)} ms, p95 ${quantile(times, 0.95).toFixed(1)} ms`,
    );
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }
}

function timed(command, args) {
  const start = process.hrtime.bigint();
  const run = spawnSync(command, args, { encoding: 'utf8', cwd: repo, maxBuffer: 64 << 20 });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0) throw new Error(`${command} ${args.join(' ')}: exit ${run.status}\n${run.stderr}`);
  return { seconds, levels: run.stdout.split('\n').filter((l) => l.startsWith('level ')) };
}

function simulation() {
  const node = join(repo, 'build-web/app/zguard-node.js');
  const native = join(repo, 'build-release/app/zguard');
  if (!existsSync(native)) {
    console.log('simulation speed: skipped, the native build-release/app/zguard is not built (cmake --preset release)');
    return;
  }
  // Long enough that Node's start and the compile of the program are a small part of it.
  const args = ['--autoplay', '100', '--seed', '7'];
  const web = timed(process.execPath, ['--no-experimental-fetch', node, ...args, '--data-dir', tmp('web')]);
  const own = timed(native, [...args, '--data-dir', tmp('native')]);
  const same = web.levels.map((l) => l.replace(/, [\d.]+ s$/, '')).join() === own.levels.map((l) => l.replace(/, [\d.]+ s$/, '')).join();
  console.log(
    `simulation, --autoplay 100 --seed 7: web under Node ${web.seconds.toFixed(1)} s, native ${own.seconds.toFixed(1)} s, ` +
      `the web build at ${(own.seconds / web.seconds).toFixed(2)}x native speed${same ? ', the same levels played' : ' (the levels played differ!)'}`,
  );
}

// A data dir of the run's own, so that neither plays from the other's progress.
function tmp(name) {
  return mkdtempSync(join(tmpdir(), `zguard-figures-${name}-`));
}

await download();
await inBrowser();
simulation();
