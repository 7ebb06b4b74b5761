// The game's page: checks the browser can play, downloads the game with a
// progress bar, keeps the record in IndexedDB, turns the page's address into
// the game's command line, and looks after what a browser asks of a game
// (sound only after a touch, fullscreen and landscape, a hidden tab).
//
// window.DD_SITE is written by the site's build: {version, files: {name: bytes}}.
(function () {
  'use strict';
  const site = window.DD_SITE || {};
  const sizes = site.files || {};
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const params = new URLSearchParams(location.search);
  // Which build is playing: after a new one is put on the host, the start
  // after the next one is the new one (the service worker fetches it meanwhile).
  document.body.dataset.version = site.version || '';
  const worker = { loaded: false, registration: null };

  // ---- the page's own words, in the language the game will speak first
  const words = {
    en: {
      loading: 'Loading…',
      starting: 'Starting…',
      cannot: 'Dribble Dash cannot start here',
      noWasm: 'This browser cannot run WebAssembly, which the game is made of. ' +
        'Open the page in a recent Chrome, Firefox, Safari or Edge.',
      noWebGl: 'This browser has no WebGL: the game draws without the graphics card and may run slowly.',
      download: 'The game could not be downloaded. Check the connection and reload the page.',
      crashed: 'The game stopped with an error. Reload the page to play again.',
      turn: 'Turn your phone sideways to play',
    },
    ar: {
      loading: '…جارٍ التحميل',
      starting: '…جارٍ البدء',
      cannot: 'لا يمكن تشغيل اللعبة هنا',
      noWasm: 'هذا المتصفح لا يشغّل WebAssembly التي صُنعت بها اللعبة. افتح الصفحة في متصفح حديث.',
      noWebGl: 'لا يدعم هذا المتصفح WebGL: ستُرسم اللعبة دون بطاقة الرسوميات وقد تكون بطيئة.',
      download: 'تعذّر تنزيل اللعبة. تحقّق من الاتصال ثم أعد تحميل الصفحة.',
      crashed: 'توقفت اللعبة بسبب خطأ. أعد تحميل الصفحة لتلعب من جديد.',
      turn: 'أدر هاتفك أفقيًا لتلعب',
    },
  };
  const pageLang = () => {
    // Once the game runs, it knows its language (the player may switch it).
    // (Its answer counts from its first frame: before, it has not read the record.)
    if (window.ddStats && ddStats.firstFrameAt && Module._dd_web_in_arabic) return Module._dd_web_in_arabic() ? 'ar' : 'en';
    const asked = params.get('lang') || (navigator.language || 'en');
    return asked.slice(0, 2).toLowerCase() === 'ar' ? 'ar' : 'en';
  };
  const say = (key) => words[pageLang()][key];

  function problem(text) {
    $('loading').hidden = true;
    $('problem-title').textContent = say('cannot');
    $('problem-text').textContent = text;
    $('problem').hidden = false;
    document.body.dataset.state = 'problem';
    console.error('dribble: ' + text);
    takeNewVersion();
  }

  // A line over the game that goes by itself after a while, or on a touch.
  // Without WebGL the game still plays: SDL draws it without the graphics
  // card, slower but whole, which beats a page that refuses to start.
  function tell(text) {
    const notice = $('notice');
    notice.textContent = text;
    notice.dir = pageLang() === 'ar' ? 'rtl' : 'ltr';
    notice.hidden = false;
    console.warn('dribble: ' + text);
    const hide = () => { notice.hidden = true; };
    setTimeout(hide, 10000);
    window.addEventListener('pointerdown', hide, { once: true, capture: true });
  }

  function progress(done, total) {
    const pct = total > 0 ? Math.min(100, Math.round((100 * done) / total)) : 0;
    $('fill').style.width = pct + '%';
    $('bar').setAttribute('aria-valuenow', String(pct));
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem(say('noWasm'));
    return;
  }
  const webgl = (() => {
    try {
      const c = document.createElement('canvas');
      return !!(c.getContext('webgl') || c.getContext('experimental-webgl'));
    } catch (e) {
      return false;
    }
  })();
  $('status').textContent = say('loading');
  document.documentElement.lang = pageLang();

  // ---- the page's address as the game's command line:
  // ?scene=1&autoplay&seed=7 is --scene 1 --autoplay --seed 7.
  const args = [];
  for (const [key, value] of params) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  }

  // ---- the record, the leaderboard and the log: files of /data, kept in
  // IndexedDB. Each write the game makes is handed to IndexedDB in one
  // transaction as soon as the game has written it, so what is stored is
  // always a whole state of the folder (the old one or the new one).
  const DATA_DIR = '/data';
  const DB_NAME = 'dribbledash';
  const STORE = 'files';
  const storage = { db: null, known: new Map(), error: '' };

  function openStorage() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        storage.error = String(e);
        resolve(new Map());
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onerror = () => {
        storage.error = String(request.error);
        resolve(new Map());
      };
      request.onsuccess = () => {
        const db = request.result;
        const files = new Map();
        const tx = db.transaction(STORE, 'readonly');
        const cursor = tx.objectStore(STORE).openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return;
          // A value that is no bytes (written by something else) is kept as text.
          const v = c.value;
          files.set(String(c.key), v instanceof Uint8Array ? v : new TextEncoder().encode(String(v)));
          c.continue();
        };
        tx.oncomplete = () => {
          storage.db = db;
          resolve(files);
        };
        tx.onerror = () => {
          storage.error = String(tx.error);
          resolve(new Map());
        };
      };
    });
  }

  const sameBytes = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

  // Called by the game after each save, and by the page now and then for
  // the log. One transaction: every changed file, every removed one.
  function persist() {
    if (!storage.db || typeof FS === 'undefined') return;
    let names;
    try {
      names = FS.readdir(DATA_DIR).filter((n) => n !== '.' && n !== '..');
    } catch (e) {
      return;
    }
    const puts = [];
    const present = new Set();
    for (const name of names) {
      const path = DATA_DIR + '/' + name;
      if (!FS.isFile(FS.stat(path).mode)) continue;
      present.add(name);
      const bytes = FS.readFile(path);
      const before = storage.known.get(name);
      if (!before || !sameBytes(before, bytes)) puts.push([name, bytes]);
    }
    const gone = [...storage.known.keys()].filter((n) => !present.has(n));
    if (!puts.length && !gone.length) return;
    const tx = storage.db.transaction(STORE, 'readwrite');
    const store = tx.objectStore(STORE);
    for (const [name, bytes] of puts) store.put(bytes, name);
    for (const name of gone) store.delete(name);
    for (const [name, bytes] of puts) storage.known.set(name, bytes);
    for (const name of gone) storage.known.delete(name);
    tx.onerror = () => console.warn('dribble: the record could not be stored: ' + tx.error);
  }

  // ---- downloads with progress
  async function download(name, onBytes) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status);
    if (!response.body || !response.body.getReader) {
      const whole = new Uint8Array(await response.arrayBuffer());
      onBytes(whole.length);
      return whole.buffer;
    }
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      whole.set(p, at);
      at += p.length;
    }
    return whole.buffer;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error(src));
      document.body.appendChild(s);
    });
  }

  // ---- what a browser asks of a game
  let soundUnlocked = false;
  const audioContext = () => (window.Module && Module.SDL2 && Module.SDL2.audioContext) || null;
  function syncSound() {
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden || !soundUnlocked) ctx.suspend && ctx.suspend();
    else ctx.resume && ctx.resume();
  }
  let askedFullscreen = false;
  function firstGesture(event) {
    soundUnlocked = true;
    syncSound();
    // Phones: the whole screen, held sideways, where the browser allows it.
    const touch = event.pointerType === 'touch' || matchMedia('(pointer: coarse)').matches;
    if (touch && !askedFullscreen && document.documentElement.requestFullscreen) {
      askedFullscreen = true;
      document.documentElement.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
        .catch(() => {});
    }
  }
  for (const type of ['pointerdown', 'keydown', 'touchend']) window.addEventListener(type, firstGesture, true);

  // Upright: the game stands still and says to turn the phone.
  function checkOrientation() {
    const upright = window.innerHeight > window.innerWidth;
    Module.ddUpright = upright;
    $('turn-text').textContent = say('turn');
    $('turn').dir = pageLang() === 'ar' ? 'rtl' : 'ltr';
    $('turn').hidden = !upright || document.body.dataset.state !== 'running';
  }

  document.addEventListener('visibilitychange', () => {
    syncSound();
    if (document.hidden) persist();
  });
  window.addEventListener('pagehide', persist);
  window.addEventListener('resize', () => checkOrientation());

  // ---- start
  window.Module = {
    canvas,
    arguments: args,
    ddUpright: false,
    ddStorageOk: false,
    ddPersist: persist,
    print(line) {
      console.log(line);
      if (line.startsWith('{"scene"')) $('summary').textContent += line + '\n';
    },
    printErr(line) {
      console.warn(line);
    },
    // The game's own calls into the page.
    ddFirstFrame() {
      if (window.ddStats.firstFrameAt) return;
      window.ddStats.firstFrameAt = performance.now();
      // Now in the game's own language.
      checkOrientation();
      if (!webgl) tell(say('noWebGl'));
    },
    ddRunEnded(code) {
      persist();
      window.ddStats.endedAt = performance.now();
      document.body.dataset.exit = String(code);
      document.body.dataset.state = 'ended';
      $('turn').hidden = true;
    },
    onAbort(what) {
      problem(say('crashed') + ' (' + what + ')');
    },
  };
  window.ddStats = { loadStartedAt: performance.now(), firstFrameAt: 0, endedAt: 0, webgl };

  (async () => {
    const total = (sizes['dribble.wasm'] || 0) + (sizes['dribble.data'] || 0);
    let done = 0;
    const onBytes = (n) => progress((done += n), total);
    let files, wasm, data;
    try {
      [files, wasm, data] = await Promise.all([
        openStorage(), download('dribble.wasm', onBytes), download('dribble.data', onBytes),
      ]);
    } catch (e) {
      problem(say('download') + ' (' + e.message + ')');
      return;
    }
    $('status').textContent = say('starting');
    Module.wasmBinary = wasm;
    Module.getPreloadedPackage = () => data;
    Module.ddStorageOk = !!storage.db;
    if (storage.error) console.warn('dribble: IndexedDB cannot be used: ' + storage.error);
    Module.preRun = [() => {
      FS.mkdir(DATA_DIR);
      for (const [name, bytes] of files) {
        // A stored name that is no plain file name is left in storage alone.
        if (!/^[^/]+$/.test(name) || name === '.' || name === '..') continue;
        FS.writeFile(DATA_DIR + '/' + name, bytes);
        storage.known.set(name, bytes);
      }
    }];
    // The game opens its sound card on its second frame: held still until
    // the player's first touch or key, even where the browser would let it play.
    const watchSound = () => (audioContext() ? syncSound() : requestAnimationFrame(watchSound));
    Module.onRuntimeInitialized = () => {
      watchSound();
      $('loading').hidden = true;
      document.body.dataset.state = 'running';
      checkOrientation();
      canvas.focus();
      takeNewVersion();
    };
    setInterval(persist, 5000);
    try {
      await loadScript('dribble.js');
    } catch (e) {
      problem(say('download') + ' (' + e.message + ')');
    }
  })();

  // A new build's worker waits until this page holds every file of its own
  // build: taking over in the middle of the download, it would hand the old
  // build's program the new build's script.
  function takeNewVersion() {
    worker.loaded = true;
    const r = worker.registration;
    if (r && r.waiting) r.waiting.postMessage('take-new-version');
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((r) => {
      worker.registration = r;
      const watch = (w) => w && w.addEventListener('statechange', () => {
        if (w.state === 'installed' && worker.loaded) takeNewVersion();
      });
      watch(r.installing);
      r.addEventListener('updatefound', () => watch(r.installing));
      if (worker.loaded) takeNewVersion();
    }).catch((e) => console.warn('dribble: no offline play: ' + e));
  }
})();
