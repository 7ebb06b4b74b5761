// The browser build's figures, in Debian's headless Chromium against the
// site served on 127.0.0.1: first frame after the page load, a headless
// level frame's cost, the drawn frame rate of level 1. Prints one JSON line.
// The level frame is taken as scripts/bench takes the native one: the slope
// between a short and a long headless autoplay run of level 1 on a trained
// record (seed 1), runs taken in turn, medians; in the page the time of a run
// is from its first frame to its end.
// Environment as tests/web/browser_test.mjs: DD_SITE, DD_NODE_MODULES;
// DD_RUNS (pairs of runs, default 5).
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const { chromium } = createRequire(path.join(process.env.DD_NODE_MODULES, 'x.js'))('playwright-core');
const runs = Number(process.env.DD_RUNS || 5);
const SHORT = 2000;
const LONG = 20000;
const TRAINED = JSON.stringify({ HighScore: 0, coinCount: 0, isMusic: true, isSound: true, isFirstTime: false,
  isArabic: false, level: 1 });

const server = spawn('python3', [path.join(path.dirname(process.argv[1]), '..', '..', 'scripts', 'web_serve.py'),
  process.env.DD_SITE, '--port', '0', '--seconds', '600'], { stdio: ['ignore', 'pipe', 'inherit'] });
const origin = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim().replace(/\/$/, ''))));
const profile = mkdtempSync(path.join(tmpdir(), 'dd-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  headless: true, viewport: { width: 1280, height: 720 },
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = context.pages()[0];
async function run(params) {
  await page.goto(origin + '/?' + params);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 300000 });
  return page.evaluate(() => window.ddStats);
}
try {
  const first = await run('frames=2');
  await page.goto(origin + '/manifest.webmanifest');
  await page.evaluate((text) => new Promise((resolve) => {
    const open = indexedDB.open('dribbledash', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(new TextEncoder().encode(text), 'Data');
      tx.oncomplete = () => { open.result.close(); resolve(); };
    };
  }), TRAINED);
  const short = [];
  const long = [];
  const took = (s) => s.endedAt - s.firstFrameAt;
  for (let i = 0; i < runs; i++) {
    short.push(took(await run(`scene=1&headless&autoplay&seed=1&frames=${SHORT}`)));
    long.push(took(await run(`scene=1&headless&autoplay&seed=1&frames=${LONG}`)));
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const drawn = await run('scene=1&autoplay&seed=7&frames=600');
  console.log(JSON.stringify({
    firstFrameMs: first.firstFrameAt,
    headlessFrameMs: (median(long) - median(short)) / (LONG - SHORT),
    shortRunMs: median(short),
    longRunMs: median(long),
    drawnFps: (599 * 1000) / (drawn.endedAt - drawn.firstFrameAt),
    webgl: first.webgl,
  }));
} finally {
  await context.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
