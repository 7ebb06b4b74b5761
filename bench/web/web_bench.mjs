// The browser build's figures, in Debian's headless Chromium against the
// site served on 127.0.0.1: first frame after the page load, a headless
// level frame's cost, the drawn frame rate of level 1. Prints one JSON line.
// Environment as tests/web/browser_test.mjs: DD_SITE, DD_NODE_MODULES.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const { chromium } = createRequire(path.join(process.env.DD_NODE_MODULES, 'x.js'))('playwright-core');
const frames = Number(process.env.DD_FRAMES || 3000);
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
  const headless = await run(`scene=1&headless&autoplay&seed=7&frames=${frames}`);
  const drawn = await run('scene=1&autoplay&seed=7&frames=600');
  console.log(JSON.stringify({
    firstFrameMs: first.firstFrameAt,
    headlessFrameMs: (headless.endedAt - headless.firstFrameAt) / (frames - 1),
    drawnFps: (599 * 1000) / (drawn.endedAt - drawn.firstFrameAt),
    webgl: first.webgl,
  }));
} finally {
  await context.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
