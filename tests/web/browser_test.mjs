// The game's page in Debian's headless Chromium, through Playwright's driver:
// the site served on 127.0.0.1 by the game's own server, each test in a
// browser profile of its own (a fresh --user-data-dir, so storage starts
// empty), the game's options given as page parameters.
//
// Environment: DD_SITE (the site folder, default build-web/site), DD_DRIBBLE
// (the desktop build's program, for the headless run the page must match),
// DD_SHOTS (where the screenshots go, default build-web/screenshots),
// DD_NODE_MODULES (the folder playwright-core was installed into), DD_SCORES
// (the desktop build's dribble-scores, default beside DD_DRIBBLE).
// Run with: node --test tests/web/browser_test.mjs (scripts/test does).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, readFileSync, copyFileSync, cpSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.DD_SITE || path.join(root, 'build-web', 'site');
const dribble = process.env.DD_DRIBBLE || path.join(root, 'build', 'dribble');
const shots = process.env.DD_SHOTS || path.join(root, 'build-web', 'screenshots');
// Playwright's driver lives where scripts/web_test installed it.
const modules = process.env.DD_NODE_MODULES || path.join(root, 'tests', 'web', 'node_modules');
const { chromium } = createRequire(path.join(modules, 'x.js'))('playwright-core');
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// The record of a player past the training (a first-launch record makes a
// level spawn nothing).
const TRAINED = (arabic) => JSON.stringify({
  HighScore: 0, coinCount: 0, isMusic: true, isSound: true, isFirstTime: false, isArabic: arabic, level: 1,
});
// Long enough for the menu's start, the training and level 1's win.
const FULL_RUN = 'headless&autoplay&seed=7&ads=offline&frames=6500&summary';

let server;
let origin;
const scratch = [];

before(async () => {
  server = spawn('python3', [path.join(root, 'scripts', 'web_serve.py'), site, '--port', '0', '--seconds', '900'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  origin = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).trim().replace(/\/$/, '')));
    server.once('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
  assert.match(origin, /^http:\/\/127\.0\.0\.1:\d+$/);
  mkdirSync(shots, { recursive: true });
});

after(() => {
  if (server) server.kill();
  for (const dir of scratch) rmSync(dir, { recursive: true, force: true });
});

// A browser with a profile of its own; Playwright adds --no-sandbox itself
// when it runs as root.
async function browser(viewport = { width: 844, height: 390 }, extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'dd-browser-'));
  scratch.push(profile);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...extraArgs],
  });
  const page = context.pages()[0] || (await context.newPage());
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  return { context, page, log };
}

// Opens the game with `params` and waits for the run to end; the summary
// line it wrote into the page, parsed.
async function play(page, params, timeout = 120000) {
  await page.goto(origin + '/?' + params);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined || document.body.dataset.state === 'problem',
    null, { timeout });
  const exit = await page.evaluate(() => document.body.dataset.exit);
  assert.equal(exit, '0', 'the run ended with ' + exit);
  return lastSummary(page);
}

// The last summary line the game wrote into the page, parsed.
async function lastSummary(page) {
  const lines = (await page.locator('#summary').textContent()).trim().split('\n');
  return JSON.parse(lines[lines.length - 1]);
}

// Storage as the page keeps it: file name to text.
async function stored(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('dribbledash', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const out = {};
      const tx = open.result.transaction('files', 'readonly');
      const cursor = tx.objectStore('files').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        out[c.key] = new TextDecoder().decode(c.value);
        c.continue();
      };
      tx.oncomplete = () => { open.result.close(); resolve(out); };
    };
  }));
}

// Puts files into the page's storage before the game is opened: on the
// site's origin, without starting the game.
async function store(page, files) {
  await page.goto(origin + '/manifest.webmanifest');
  await page.evaluate((files) => new Promise((resolve, reject) => {
    const open = indexedDB.open('dribbledash', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      for (const [name, text] of Object.entries(files)) tx.objectStore('files').put(new TextEncoder().encode(text), name);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), files);
}

function nativeSummary(args) {
  const data = mkdtempSync(path.join(tmpdir(), 'dd-native-'));
  scratch.push(data);
  const out = execFileSync(dribble, [...args, '--data-dir', data], { encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  const lines = out.trim().split('\n');
  return JSON.parse(lines[lines.length - 1]);
}

test('the first launch shows the main menu, in English and in Arabic', async () => {
  for (const lang of ['en', 'ar']) {
    const { context, page, log } = await browser();
    try {
      const s = await play(page, 'frames=90&summary&lang=' + lang);
      assert.equal(s.scene, 'MainMenu', log.join('\n'));
      assert.equal(s.record, null, 'nothing was stored before');
      const texts = Object.values(s.labels).join(' ');
      if (lang === 'ar') assert.match(texts, /[\u0600-\u06FF\uFE70-\uFEFF]/, 'the menu speaks Arabic: ' + texts);
      else assert.doesNotMatch(texts, /[\u0600-\u06FF\uFE70-\uFEFF]/, 'the menu speaks English: ' + texts);
      assert.ok(await page.evaluate(() => window.ddStats.firstFrameAt > 0), 'a frame was drawn');
      assert.equal(await page.locator('#notice').isVisible(), false, 'WebGL is there: nothing to say');
    } finally {
      await context.close();
    }
  }
});

test('without WebGL the page says so and the game plays on, drawn without the graphics card', async () => {
  const { context, page, log } = await browser({ width: 844, height: 390 }, ['--disable-webgl', '--disable-3d-apis']);
  try {
    await page.goto(origin + '/?lang=ar&frames=120&summary');
    await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.body.dataset.exit), '0', log.join('\n'));
    assert.equal(await page.evaluate(() => window.ddStats.webgl), false);
    const notice = page.locator('#notice');
    assert.ok(await notice.isVisible(), 'the message is shown');
    assert.match(await notice.textContent(), /WebGL/);
    assert.equal(await notice.getAttribute('dir'), 'rtl', 'in the language the game speaks');
    assert.equal((await lastSummary(page)).scene, 'MainMenu');
    await page.screenshot({ path: path.join(shots, 'no-webgl-ar-844x390.png') });
    // The game drew its menu: many colours, not one blank.
    const colours = await page.evaluate(() => {
      const c = document.createElement('canvas');
      const src = document.getElementById('canvas');
      c.width = 64; c.height = 32;
      const g = c.getContext('2d');
      g.drawImage(src, 0, 0, 64, 32);
      const d = g.getImageData(0, 0, 64, 32).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
      return seen.size;
    });
    assert.ok(colours > 20, 'the menu is drawn: ' + colours + ' colours');
  } finally {
    await context.close();
  }
});

test('autoplay from empty storage plays the training and wins level 1, as the desktop build does', async () => {
  const { context, page, log } = await browser();
  try {
    const s = await play(page, FULL_RUN);
    assert.equal(s.scene, '2', 'level 1 was won: ' + JSON.stringify(s) + '\n' + log.slice(-20).join('\n'));
    assert.equal(s.record.level, 2);
    assert.equal(s.record.isFirstTime, false);
    const native = nativeSummary(['--headless', '--autoplay', '--seed', '7', '--ads', 'offline', '--frames', '6500', '--summary']);
    assert.deepEqual(s, native, 'the same seed gives the same run in the page and on the desktop');
    // The record is in storage, as the game last wrote it.
    const files = await stored(page);
    assert.deepEqual(JSON.parse(files.Data), s.record);
  } finally {
    await context.close();
  }
});

test('a reload keeps the saved record', async () => {
  const { context, page } = await browser();
  try {
    const first = await play(page, 'headless&autoplay&seed=3&frames=2600&summary');
    assert.ok(first.record && first.record.isFirstTime === false, 'the training was finished and saved');
    await page.reload();
    const again = await play(page, 'headless&frames=2&summary');
    assert.deepEqual(again.record, first.record);
  } finally {
    await context.close();
  }
});

test('a damaged stored record is kept aside and the game plays', async () => {
  const damaged = '{"HighScore": 12, "coinCount": tw';
  const { context, page, log } = await browser();
  try {
    await store(page, { Data: damaged });
    const s = await play(page, 'headless&autoplay&seed=5&frames=2600&summary');
    assert.equal(s.scene, '1', 'the training was played into level 1: ' + log.slice(-10).join('\n'));
    const files = await stored(page);
    assert.equal(files['Data.damaged'], damaged, 'the damaged text is kept as it was');
    assert.equal(JSON.parse(files.Data).isFirstTime, false, 'the new record replaced it');
  } finally {
    await context.close();
  }
});

// The desktop build's own run (exit status and its "dribble: ..." lines) on
// a copy of its scenes where `broken` has the given text.
function nativeComplaint(args, broken = null) {
  const dir = mkdtempSync(path.join(tmpdir(), 'dd-native-'));
  scratch.push(dir);
  const program = path.join(dir, 'dribble');
  copyFileSync(dribble, program);
  symlinkSync(path.join(path.dirname(dribble), 'assets'), path.join(dir, 'assets'));
  cpSync(path.join(path.dirname(dribble), 'scenes'), path.join(dir, 'scenes'), { recursive: true });
  if (broken) writeFileSync(path.join(dir, broken.file), broken.text);
  mkdirSync(path.join(dir, 'data'));
  writeFileSync(path.join(dir, 'data', 'Data'), TRAINED(false));
  let status = 0;
  let err = '';
  try {
    execFileSync(program, [...args, '--data-dir', path.join(dir, 'data')],
      { encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  } catch (e) {
    status = e.status;
    err = e.stderr;
  }
  return { status, lines: err.split('\n').filter((l) => l.startsWith('dribble: ')) };
}

// The page catches only where the game really catches (the rest of the
// code has no way to): a missing first scene and a broken scene file met
// in the middle of a run must still end the run with the desktop's words.
test('a missing scene and a broken scene file are reported as on the desktop', async () => {
  const { context, page, log } = await browser();
  try {
    const complaints = () => log.filter((l) => l.startsWith('dribble: '));
    await store(page, { Data: TRAINED(false) });
    await page.goto(origin + '/?scene=NoSuch&headless');
    await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 30000 });
    const missing = nativeComplaint(['--headless', '--scene', 'NoSuch']);
    assert.equal(await page.evaluate(() => document.body.dataset.exit), String(missing.status));
    assert.deepEqual(complaints(), missing.lines);
    assert.ok(missing.lines.length === 1 && /not found/.test(missing.lines[0]), missing.lines.join('\n'));

    // From the title screen the autoplay opens level 1, read only then.
    log.length = 0;
    const text = '{"objects": [tw';
    await page.goto(origin + '/?autoplay&seed=1&ads=offline&frames=3000');
    await page.waitForFunction(() => window.ddStats.firstFrameAt > 0, null, { timeout: 30000 });
    await page.evaluate((text) => FS.writeFile('/scenes/1.json', text), text);
    await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 120000 });
    const broken = nativeComplaint(['--headless', '--autoplay', '--seed', '1', '--ads', 'offline', '--frames', '3000'],
      { file: 'scenes/1.json', text });
    assert.equal(broken.status, 1);
    assert.equal(await page.evaluate(() => document.body.dataset.exit), '1', log.slice(-10).join('\n'));
    assert.deepEqual(complaints(), broken.lines);
    assert.ok(!log.some((l) => l.startsWith('page error')), log.join('\n'));
  } finally {
    await context.close();
  }
});

test('a tap on the canvas up ahead of the runner kicks the ball', async () => {
  const { context, page } = await browser({ width: 1280, height: 720 });
  try {
    await store(page, { Data: TRAINED(false) });
    await page.goto(origin + '/?scene=1&ads=offline&trace=/data/trace.jsonl&summary&frames=400');
    await page.waitForFunction(() => window.ddStats.firstFrameAt > 0, null, { timeout: 30000 });
    // Once the ball is at the runner's foot, as a player would.
    await page.waitForTimeout(2500);
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + box.width * (900 / 1280), box.y + box.height * (150 / 720));
    await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 60000 });
    const trace = await page.evaluate(() => FS.readFile('/data/trace.jsonl', { encoding: 'utf8' }));
    const kicks = trace.split('\n').filter((l) => l).map((l) => JSON.parse(l))
      .filter((e) => e.kind === 'sound' && e.name === 'Shot');
    assert.equal(kicks.length, 1, 'one kick: ' + trace.slice(0, 400));
  } finally {
    await context.close();
  }
});

// The state of the game's sound (its Web Audio context), or 'none' before
// the game has opened it.
const soundState = (page) => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext
  ? Module.SDL2.audioContext.state : 'none'));
// The tab hidden or shown, as the browser tells a page when it is switched away.
const setHidden = (page, hidden) => page.evaluate((hidden) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Sound waits for the first gesture even where the browser would allow it
// (this one is told to); a hidden tab is silent and the level pauses.
test('sound starts on the first gesture; a hidden tab pauses the level and its sound', async () => {
  const { context, page, log } = await browser({ width: 1280, height: 720 }, ['--autoplay-policy=no-user-gesture-required']);
  try {
    await store(page, { Data: TRAINED(false) });
    await page.goto(origin + '/?scene=1&ads=offline&frames=500&summary');
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, { timeout: 30000 });
    await page.waitForTimeout(500);
    assert.equal(await soundState(page), 'suspended', 'no sound before a gesture');
    await page.keyboard.press('Shift');
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
    await setHidden(page, true);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', null, { timeout: 5000 });
    await page.waitForFunction(() => document.body.dataset.exit !== undefined, null, { timeout: 60000 });
    const s = await lastSummary(page);
    assert.equal(s.scene, '1', log.slice(-10).join('\n'));
    assert.equal(s.timeScale, 0, 'the level paused itself while the tab was hidden: ' + JSON.stringify(s).slice(0, 300));
  } finally {
    await context.close();
  }
});

// The site's files are kept by the service worker: after one visit the game
// starts with the network gone; a new build put on the host is fetched by the
// start after it and plays from the start after that, offline too.
test('the game plays offline after the first visit and takes a new build on the next start', async () => {
  const served = mkdtempSync(path.join(tmpdir(), 'dd-site-'));
  const page2 = mkdtempSync(path.join(tmpdir(), 'dd-page-'));
  const built = mkdtempSync(path.join(tmpdir(), 'dd-site-b-'));
  scratch.push(served, page2, built);
  cpSync(site, served, { recursive: true });
  // The next build: the same game with a changed page, made by the site's own build.
  cpSync(path.join(root, 'web'), page2, { recursive: true });
  writeFileSync(path.join(page2, 'page.js'), readFileSync(path.join(page2, 'page.js'), 'utf8') + '// the next build\n');
  const next = execFileSync('python3', [path.join(root, 'scripts', 'web_site.py'), site, built, '--page', page2],
    { encoding: 'utf8' }).trim();
  // A host that lets the browser keep each file an hour: the next build must
  // still reach the worker whole, not the kept files of the first.
  const own = spawn('python3', [path.join(root, 'scripts', 'web_serve.py'), served, '--port', '0', '--seconds', '300',
    '--cache-seconds', '3600'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const { context, page, log } = await browser();
  try {
    const at = await new Promise((resolve) => own.stdout.once('data', (d) => resolve(String(d).trim().replace(/\/$/, ''))));
    const running = () => page.evaluate(() => document.body.dataset.version);
    const start = async (params) => {
      await page.goto(at + '/?' + params);
      await page.waitForFunction(() => document.body.dataset.exit !== undefined || document.body.dataset.state === 'problem',
        null, { timeout: 60000 });
      assert.equal(await page.evaluate(() => document.body.dataset.exit), '0', params + ': ' + log.slice(-10).join('\n'));
      assert.equal((await lastSummary(page)).scene, 'MainMenu');
    };

    await start('frames=30&summary');
    const first = await running();
    assert.match(first, /^[0-9a-f]{16}$/);
    assert.notEqual(first, next, 'a changed page must be a new version');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitForKept(page, first);

    await context.setOffline(true);
    await start('frames=60&summary');
    assert.equal(await running(), first);
    await context.setOffline(false);

    // The host gets the next build. The start that finds it still plays the
    // one it has; the worker fetches the next one meanwhile.
    cpSync(built, served, { recursive: true, force: true });
    await start('frames=30&summary');
    assert.equal(await running(), first);
    await waitForKept(page, next);
    await start('frames=30&summary');
    assert.equal(await running(), next, 'the start after the new build was found plays it');

    await context.setOffline(true);
    await start('frames=60&summary');
    assert.equal(await running(), next, 'offline, the new build plays');
    await context.setOffline(false);
  } finally {
    await context.close();
    own.kill();
  }
});

// Waits until the service worker keeps one version only, `version`, and that
// version's page is the one it keeps (the page says which build it is). The
// browser looks for a new worker a moment after a start, then fetches the
// whole build before the old one goes: polled from here, because a cache
// opened by name to look into it would be made by the looking.
async function waitForKept(page, version) {
  const want = 'dribbledash-' + version;
  const until = Date.now() + 30000;
  let names = [];
  for (;;) {
    names = await page.evaluate(() => caches.keys());
    if ((names.length === 1 && names[0] === want) || Date.now() > until) break;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  assert.deepEqual(names, [want], 'the worker keeps only version ' + version);
  const html = await page.evaluate((name) => caches.open(name)
    .then((c) => c.match(new URL('./', location.href).href)).then((r) => (r ? r.text() : '')), want);
  assert.equal((html.match(/"version": "([0-9a-f]+)"/) || [])[1], version, 'the page kept for version ' + version);
}

// What a player sees: the menu, a level and the lose panel, both languages,
// a phone held sideways and upright (upright, the game stands still and says
// to turn the phone: the upright shots are taken by turning it).
test('screenshots of the menu, a level and the lose panel', async () => {
  const sideways = { width: 844, height: 390 };
  const upright = { width: 390, height: 844 };
  for (const lang of ['en', 'ar']) {
    const { context, page } = await browser(sideways);
    const shot = async (what, viewport) => {
      await page.setViewportSize(viewport);
      await page.waitForTimeout(600);
      await page.screenshot({ path: path.join(shots, `${what}-${lang}-${viewport.width}x${viewport.height}.png`) });
      return page.locator('#turn').isVisible();
    };
    try {
      await page.goto(origin + '/?lang=' + lang);
      await page.waitForFunction(() => window.ddStats.firstFrameAt > 0, null, { timeout: 30000 });
      await page.waitForTimeout(800);
      assert.equal(await shot('menu', sideways), false);
      assert.equal(await shot('menu', upright), true, 'upright: turn the phone');
      // The runner loses the ball: a kick up and back, as in the desktop's tests.
      await store(page, { Data: TRAINED(lang === 'ar'), 'lose.txt': '30 tap 400 60\n' });
      await page.setViewportSize(sideways);
      await page.goto(origin + '/?scene=1&ads=fail&input=/data/lose.txt&trace=/data/trace.jsonl');
      await page.waitForFunction(() => window.ddStats.firstFrameAt > 0, null, { timeout: 30000 });
      await page.waitForTimeout(1500);
      await shot('level', sideways);
      // Lost well before frame 700 at 60 frames a second.
      await page.waitForTimeout(11000);
      await shot('lose', sideways);
      assert.equal(await shot('lose', upright), true);
    } finally {
      await context.close();
    }
  }
});

// ---- the shared leaderboard: a real dribble-scores on 127.0.0.1, started
// and stopped here, that lets the site's origin call it from the page.
const scoresProgram = process.env.DD_SCORES || path.join(path.dirname(dribble), 'dribble-scores');
const BOARD = 'DDLBEQWC7JRCDPAE9N';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `check` (async, truthy when done) every 100 ms for at most `ms`.
async function until(what, check, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('gave up waiting: ' + what);
    await sleep(100);
  }
}

// dribble-scores on `port` (0: any free one) over `db`; resolves once it listens.
async function startScores(dir, db, port) {
  const portFile = path.join(dir, 'port');
  rmSync(portFile, { force: true });
  const child = spawn(scoresProgram, ['--host', '127.0.0.1', '--port', String(port), '--port-file', portFile,
    '--sqlite', db, '--leaderboard', BOARD, '--allow-origin', origin,
    '--rate-address', '0', '--rate-player', '0', '--rate-register', '0'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  let exited = null;
  child.once('exit', (code, signal) => { exited = { code, signal }; });
  const listening = await until('dribble-scores to listen', async () => {
    if (exited) throw new Error('dribble-scores exited: ' + JSON.stringify(exited) + '\n' + stderr);
    try { return Number(readFileSync(portFile, 'utf8').trim()) || 0; } catch (e) { return 0; }
  }, 20000);
  const stop = async () => {
    if (exited) return exited;
    child.kill('SIGTERM');
    try {
      await until('dribble-scores to stop', async () => exited, 10000);
    } catch (e) {
      child.kill('SIGKILL');
      await until('dribble-scores to die', async () => exited, 5000);
    }
    return exited;
  };
  return { port: listening, stop, child };
}

async function api(port, method, apiPath, body, token) {
  const headers = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = 'Bearer ' + token;
  const r = await fetch(`http://127.0.0.1:${port}${apiPath}`, { method, headers, body: body && JSON.stringify(body) });
  return { status: r.status, json: await r.json() };
}

async function boardOf(port) {
  return (await api(port, 'GET', `/v1/leaderboards/${BOARD}?limit=100`)).json;
}

// The page's trace events of one kind so far (the trace is written line by line as the game runs).
async function traced(page, file, kind) {
  return page.evaluate(([file, kind]) => {
    let text = '';
    try { text = FS.readFile(file, { encoding: 'utf8' }); } catch (e) { return []; }
    return text.split('\n').filter((l) => l).map((l) => JSON.parse(l)).filter((e) => e.kind === kind);
  }, [file, kind]);
}

async function dataFile(page, name) {
  return page.evaluate((name) => {
    try { return FS.readFile('/data/' + name, { encoding: 'utf8' }); } catch (e) { return null; }
  }, name);
}

test('the shared leaderboard from the page: a score made while the server is down lands once it is up, and the board shows the rank', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'dd-scores-'));
  scratch.push(dir);
  const db = path.join(dir, 'scores.db');
  let server = await startScores(dir, db, 0);
  const port = server.port;
  const { context, page, log } = await browser({ width: 1280, height: 720 });
  try {
    // Twelve other players, 1000 down to 450.
    for (let i = 0; i < 12; ++i) {
      const reg = await api(port, 'POST', '/v1/players', { name: 'seed' + i });
      assert.equal(reg.status, 201);
      const rep = await api(port, 'POST', `/v1/leaderboards/${BOARD}/reports`, { reportId: 'seed', score: 1000 - 50 * i }, reg.json.token);
      assert.equal(rep.status, 200, JSON.stringify(rep.json));
    }
    assert.equal((await server.stop()).code, 0);

    // The game starts while the server is down: its best score waits in the
    // queue it keeps, and the board says the server cannot be reached.
    const record = JSON.parse(TRAINED(false));
    record.HighScore = 640;
    await store(page, { Data: JSON.stringify(record), 'board.txt': '30 click Canvas/ButtonLeaderboard\n' });
    const game = `/?scores-url=http://127.0.0.1:${port}&player-name=WebAna&ads=offline&frames=30000&input=/data/board.txt`;
    await page.goto(origin + game + '&trace=/data/first.jsonl');
    const down = await until('the board shown without the server',
      async () => (await traced(page, '/data/first.jsonl', 'leaderboard'))[0], 60000);
    assert.equal(down.reached, false);
    assert.equal(down.note, 'The leaderboard server cannot be reached');
    await until('the score in the queue', async () => /"score":640/.test((await dataFile(page, 'ScoreQueue')) || ''), 30000);

    // The server comes back on its address: the queued score lands, once.
    server = await startScores(dir, db, port);
    const mine = await until('the score on the server', async () =>
      (await boardOf(port)).top.find((r) => r.name === 'WebAna'), 90000);
    assert.equal(mine.score, 640);
    await until('the queue emptied', async () => (await dataFile(page, 'ScoreQueue')) === '{"reports":[]}', 30000);
    const credentials = JSON.parse(await dataFile(page, 'Credentials'));
    assert.equal(credentials.playerId, mine.playerId, 'signed in as the player the server registered');

    // The next start signs in as the same player and the board shows the shared rank.
    await page.goto(origin + game + '&trace=/data/second.jsonl');
    const up = await until('the shared board shown',
      async () => (await traced(page, '/data/second.jsonl', 'leaderboard'))[0], 60000);
    assert.equal(up.reached, true, log.slice(-10).join('\n'));
    assert.equal(up.rows.length, 10);
    assert.deepEqual(up.rows[0], { rank: 1, name: 'seed0', score: 1000, mine: false });
    assert.deepEqual(up.rows[8], { rank: 9, name: 'WebAna', score: 640, mine: true });
    assert.equal(up.note, 'Your rank: 9');
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(shots, 'leaderboard-shared-en-1280x720.png') });
    const board = await boardOf(port);
    assert.equal(board.top.length, 13, 'one registration for the page\'s player');
    assert.equal(board.top.filter((r) => r.name === 'WebAna').length, 1);
  } finally {
    await context.close();
    const end = await server.stop();
    assert.equal(end.code, 0, 'dribble-scores stopped cleanly: ' + JSON.stringify(end));
  }
});
