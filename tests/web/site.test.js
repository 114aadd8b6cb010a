// The site as a player keeps it: installed with its manifest and played offline from the
// service worker's cache; a new build put up on a plain static server reaching the player, in
// Chromium and Firefox; the page in a frame of another site; the one-file page played from
// file:// and the site's page opened as a file saying what to do; the page's overlays kept in a
// window that changes size, and brought back as they were left by the browser's back button.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { after, before, describe, it } = require('node:test');
const { start } = require('./serve.js');
const t = require('./support.js');
const { write: writeServiceWorker } = require('../../tools/web/service_worker.js');

const single = path.join(t.dist, '..', 'morva.html');

// A round from the page: "End Turn", then "Your Turn" comes back.
async function playRound(page) {
  await t.clickCaption(page, 'End Turn');
  await page.waitForFunction(() => !Module.morva.describe(false).enabled, null, { polling: 20 });
  await t.waitForTurn(page);
}

// The cache names of the site and the paths each one holds.
function cached(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const keys = await (await caches.open(name)).keys();
      out[name] = keys.map((r) => new URL(r.url).pathname);
    }
    return out;
  });
}

// Waits until the page is under the site's service worker. A page whose load began while the
// worker was still installing (the visit before left it so) is under it only if its claim on
// activating came after the page had loaded: a claim passes over a page still loading, which
// the browser then leaves uncontrolled for good. Once the worker has activated, any load of
// the page is under it.
async function underWorker(page) {
  await page.evaluate(async () => {
    const w = (await navigator.serviceWorker.ready).active;
    if (w.state !== 'activated') {
      await new Promise((r) => w.addEventListener('statechange', () => { if (w.state === 'activated') r(); }));
    }
  });
  if (await page.evaluate(() => navigator.serviceWorker.controller === null)) {
    await page.reload();
    await t.waitForGame(page);
  }
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the page is not under the worker');
}

describe('the site installed and offline', () => {
  // A copy of the site, so that a second build can be played out by changing its files.
  let site, browser;
  before(async () => {
    site = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-site-'));
    fs.cpSync(t.dist, site, { recursive: true });
    browser = await t.launch(site);
  });
  after(async () => {
    await browser.close();
    fs.rmSync(site, { recursive: true, force: true });
  });

  it('names Morva in its manifest with icons that load', async () => {
    const { page, errors } = await t.openGame(browser);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const m = await (await fetch(link.href)).json();
      const icons = [];
      for (const icon of m.icons) {
        const r = await fetch(new URL(icon.src, link.href));
        const bitmap = await createImageBitmap(await r.blob());
        icons.push({ sizes: icon.sizes, type: r.headers.get('content-type'), w: bitmap.width, h: bitmap.height });
      }
      return { name: m.name, start: m.start_url, display: m.display, icons };
    });
    assert.equal(manifest.name, 'Morva');
    assert.equal(manifest.start, './');
    assert.ok(manifest.icons.length >= 1);
    for (const i of manifest.icons) {
      assert.equal(i.type, 'image/png');
      assert.equal(i.sizes, `${i.w}x${i.h}`, 'an icon of another size than its manifest says');
    }
    // One large enough for an installed app's launcher.
    assert.ok(manifest.icons.some((i) => i.w >= 144), JSON.stringify(manifest.icons));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('reloads with the server gone and the browser offline, and plays a round; a new build replaces the cache', async () => {
    const { page, errors } = await t.openGame(browser);
    await underWorker(page);
    // The worker answers the files it keeps and leaves the rest (here its own script) to the
    // network, where a request the page's leaving cuts short (the browser's own ask for
    // /favicon.ico) is no error of its.
    // The driver sees the answers the worker gives, before the page's fetch ends.
    const byWorker = [];
    const heard = (r) => { if (r.fromServiceWorker()) byWorker.push(new URL(r.url()).pathname); };
    page.on('response', heard);
    for (const file of ['NOTICE.html', 'sw.js']) {
      assert.equal(await page.evaluate((f) => fetch(f).then((r) => r.status), file), 200, file);
    }
    page.off('response', heard);
    assert.deepEqual(byWorker, ['/NOTICE.html']);
    let caches = await cached(page);
    const names = Object.keys(caches);
    assert.equal(names.length, 1, `caches: ${names}`);
    assert.match(names[0], /^morva-\d+\.\d+\.\d+-[0-9a-f]{12}$/);
    for (const f of ['/', '/index.html', '/morva.js', '/morva.wasm', '/fonts/LiberationSans-Regular.ttf',
                     '/fonts/LiberationSerif-Regular.ttf', '/fonts/ComicNeue-Regular.woff', '/morva.webmanifest']) {
      assert.ok(caches[names[0]].includes(f), `${f} is not cached: ${caches[names[0]]}`);
    }

    // A new build: another cache name in sw.js. The new worker takes over and drops the old cache.
    const sw = path.join(site, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const Cache = '([^']+)'/, "const Cache = '$1-next'"));
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const deadline = Date.now() + 20000;
    while (JSON.stringify(await page.evaluate(() => caches.keys())) !== JSON.stringify([names[0] + '-next'])) {
      assert.ok(Date.now() < deadline, `the caches after the new build: ${await page.evaluate(() => caches.keys())}`);
      await new Promise((r) => setTimeout(r, 100));
    }

    // Nothing can come from the network any more: the server is closed, the browser offline.
    browser.server.close();
    browser.server.closeAllConnections();
    await browser.context.setOffline(true);
    try {
      await page.reload();
      await t.waitForGame(page);
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
      await playRound(page);
      caches = await cached(page);
      assert.deepEqual(Object.keys(caches), [names[0] + '-next']);
      assert.deepEqual(errors, []);
    } finally {
      await browser.context.setOffline(false);
      await page.close();
    }
  });
});

describe('the site from a file', () => {
  let browser;
  before(async () => { browser = await t.launch(); });
  after(async () => { await browser.close(); });

  it('plays a round from dist/morva.html opened as file://, fetching nothing', async () => {
    assert.ok(fs.existsSync(single), `no ${single}: run tools/web.sh build`);
    const page = await browser.context.newPage();
    const errors = [], fetched = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('request', (r) => fetched.push(r.url()));
    try {
      await page.goto(pathToFileURL(single).href);
      await t.waitForGame(page);
      const s = await t.state(page);
      assert.equal(s.rowLen, 33);
      // The page's own fonts, not the browser's fallbacks.
      assert.ok(await page.evaluate(() => document.fonts.check('13px MorvaSerif') &&
                                           document.fonts.check('13px MorvaComic')));
      await playRound(page);
      const elsewhere = fetched.filter((u) => !u.startsWith('data:') && u !== pathToFileURL(single).href);
      assert.deepEqual(elsewhere, [], 'the page fetched files');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

// ---------------------------------------------------------------------------------------------
// In Chromium and in Firefox: the browsers, each with what its driver does otherwise.

const engines = [
  {
    name: 'Chromium',
    // Playwright turns the back-forward cache off; players have it on.
    async launch() {
      const b = await t.launchChromium({ ignoreDefaultArgs: ['--disable-back-forward-cache'] });
      return { newPage: () => b.context.newPage(), close: () => b.close() };
    },
    resize: (page, width, height) => page.setViewportSize({ width, height }),
    offline: (page, on) => page.context().setOffline(on),
  },
  {
    name: 'Firefox',
    async launch() {
      const b = await t.launchFirefox();
      return { newPage: () => b.newPage(), close: () => b.close() };
    },
    resize: (page, width, height) => page.setViewport({ width, height }),
    offline: (page, on) => page.setOfflineMode(on),
  },
];

/// A new page of `browser`, what it reports as errors and as warnings, and the addresses it
/// asks for.
async function watchedPage(browser) {
  const page = await browser.newPage();
  const errors = [], warnings = [], fetched = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    else if (m.type() === 'warning' || m.type() === 'warn') warnings.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('request', (r) => fetched.push(r.url()));
  return { page, errors, warnings, fetched };
}

// A plain static server as many a host runs one: Python's, whose answers carry Last-Modified and
// no cache header, so that the browser keeps what it fetched for as long as it reckons from the
// file's age. Answers { url, close }.
function plainServer(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                    { stdio: ['ignore', 'pipe', 'ignore'] });
    let said = '';
    p.stdout.on('data', (d) => {
      said += d;
      const port = said.match(/ port (\d+)/);
      if (!port) return;
      resolve({
        url: `http://127.0.0.1:${port[1]}/`,
        close: () => new Promise((done) => {
          if (p.exitCode !== null) done();
          else { p.once('exit', done); p.kill(); }
        }),
      });
    });
    p.once('exit', (code) => reject(new Error(`python3 -m http.server ended (${code}): ${said}`)));
  });
}

const Template = path.join(__dirname, '../../src/ui/hosts/web/sw.js');

// A build of the site in `dir`, made from the tested one as the build makes one: `mark` in its
// page, its script and its module, and its service worker written for those files. Answers the
// name of its cache.
function makeBuild(dir, mark) {
  fs.cpSync(t.dist, dir, { recursive: true });
  const edit = (name, change) => fs.writeFileSync(path.join(dir, name), change(fs.readFileSync(path.join(dir, name))));
  edit('index.html', (b) => b.toString().replace('<meta charset="utf-8">',
                                                 `<meta charset="utf-8">\n<meta name="morva-build" content="${mark}">`));
  edit('morva.js', (b) => `${b}\nself.morvaBuild = '${mark}';\n`);
  // A custom section, which the module carries without running: its id 0, its size, its name.
  const name = Buffer.from('morva-build'), text = Buffer.from(mark);
  edit('morva.wasm', (b) => Buffer.concat([b, Buffer.from([0, 1 + name.length + text.length, name.length]), name, text]));
  const version = fs.readFileSync(path.join(t.dist, 'sw.js'), 'utf8').match(/'morva-(\d+\.\d+\.\d+)-[0-9a-f]{12}'/);
  assert.ok(version, 'no cache name in the built sw.js');
  return writeServiceWorker(Template, dir, version[1]);
}

// The build the page runs, as its page, its script and its module each say.
function running(page) {
  return page.evaluate(async () => {
    const section = WebAssembly.Module.customSections(await morvaWasm, 'morva-build')[0];
    return {
      page: document.querySelector('meta[name="morva-build"]').content,
      script: self.morvaBuild,
      module: section ? new TextDecoder().decode(section) : null,
    };
  });
}
const built = (mark) => ({ page: mark, script: mark, module: mark });

// Every file below the folder `dir` dated `days` back.
function age(dir, days) {
  const when = new Date(Date.now() - days * 86400e3);
  for (const name of fs.readdirSync(dir, { recursive: true })) {
    const file = path.join(dir, name);
    if (fs.statSync(file).isFile()) fs.utimesSync(file, when, when);
  }
}

function cacheNames(page) { return page.evaluate(() => caches.keys()); }

async function waitForCaches(page, names, what) {
  const deadline = Date.now() + 30000;
  let now;
  while (JSON.stringify(now = await cacheNames(page)) !== JSON.stringify(names)) {
    assert.ok(Date.now() < deadline, `${what}: the caches are ${JSON.stringify(now)}, not ${JSON.stringify(names)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Asks the service worker's registration to look for a new worker and answers how its install
// ended: 'installed' or 'activated' for a worker that took over, 'redundant' for one that failed.
function tryUpdate(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    const ended = new Promise((resolve) => reg.addEventListener('updatefound', () => {
      const w = reg.installing;
      w.addEventListener('statechange', () => { if (w.state !== 'installing') resolve(w.state); });
    }));
    await reg.update().catch(() => {});
    return Promise.race([ended, new Promise((r) => setTimeout(() => r('no new worker'), 20000))]);
  });
}

// Opens each of the page's overlays in turn and answers it as a player would, with
// `meanwhile(page, selector)` called while it is open: the hidden menu, opened at a tile by the
// window's right edge, the "Change Money" box, and "Morva Query" at the end.
async function answerEveryOverlay(page, meanwhile) {
  const s = await t.state(page);
  await t.openMenu(page, 20 * s.rowLen + s.rowLen - 1);
  await page.keyboard.up('a');
  await meanwhile(page, '.morva-menu');
  await t.chooseMenu(page, 'Change Money');
  await t.until(page, () => !!document.querySelector('.morva-field'), null, 'input box');
  await meanwhile(page, '.morva-box');
  // A sum out of range: the game's refusal shows that the typed text reached it.
  await page.keyboard.type('40000');
  await page.keyboard.press('Enter');
  await t.until(page, () => !Module.morva.dialog, null, 'closed input box');
  assert.match((await t.state(page)).message, /Please type a whole number/);

  await t.killEnemyCastles(page);
  await meanwhile(page, '.morva-box');
  assert.equal(await page.evaluate(() => document.querySelector('.morva-title').textContent), 'Morva Query');
  await t.clickElement(page, '.morva-button', 'Yes');
  await t.until(page, () => !Module.morva.dialog, null, 'closed question');
  assert.ok((await t.enemyCastles(page)).length >= 3, 'the new game has its opponents');
}

function box(page, selector) {
  return page.evaluate((sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight };
  }, selector);
}

for (const engine of engines) {
  describe(`the site in ${engine.name}`, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { if (browser) await browser.close(); });

    it('runs a new build, put up on a plain server, from the reload after the one that finds it, also offline', async () => {
      const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-builds-'));
      const served = path.join(work, 'served'), next = path.join(work, 'next');
      const first = makeBuild(served, 'first');
      const second = makeBuild(next, 'second');
      assert.notEqual(first, second);
      // Put up a month ago: the browser holds such files fresh for days without asking.
      age(served, 30);
      let server = await plainServer(served);
      const { page, errors } = await watchedPage(browser);
      try {
        await page.goto(server.url);
        await t.waitForGame(page);
        await t.until(page, () => navigator.serviceWorker.controller !== null, null, 'service worker');
        await waitForCaches(page, [first], 'the first visit');
        await page.reload();
        await t.waitForGame(page);
        assert.deepEqual(await running(page), built('first'));

        // The next build half put up: its service worker and its page, the old script and
        // module. Its worker must not take over; the first build plays on, whole.
        for (const f of ['sw.js', 'index.html']) fs.copyFileSync(path.join(next, f), path.join(served, f));
        assert.equal(await tryUpdate(page), 'redundant', 'a worker of a build half put up was installed');
        await page.reload();
        await t.waitForGame(page);
        assert.deepEqual(await running(page), built('first'));
        assert.deepEqual(await cacheNames(page), [first]);

        // All of it put up. The visit that finds it still plays the first build and fetches the
        // next, past the browser's HTTP cache; the reload after that plays the next.
        fs.cpSync(next, served, { recursive: true });
        await page.reload();
        await t.waitForGame(page);
        await waitForCaches(page, [second], 'the visit that finds the next build');
        await page.reload();
        await t.waitForGame(page);
        assert.deepEqual(await running(page), built('second'), 'the build that plays after the update');

        // Offline: the server gone and the browser offline.
        await server.close();
        server = null;
        await engine.offline(page, true);
        await page.reload();
        await t.waitForGame(page);
        assert.deepEqual(await running(page), built('second'), 'the build that plays offline');
        assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
        assert.deepEqual(errors, []);
      } finally {
        await engine.offline(page, false);
        await page.close();
        if (server) await server.close();
        fs.rmSync(work, { recursive: true, force: true });
      }
    });

    it('says what to open where the site\'s page opened as a file cannot load the game, fetching nothing', async () => {
      const { page, errors, fetched } = await watchedPage(browser);
      const index = pathToFileURL(path.join(t.dist, 'index.html')).href;
      try {
        await page.goto(index);
        await t.until(page, () => !!document.getElementById('morva-failed'), null, 'the page\'s message');
        const said = await page.evaluate(() => {
          const e = document.getElementById('morva-failed'), r = e.getBoundingClientRect();
          return { text: e.textContent, link: e.querySelector('a').getAttribute('href'), shown: r.width > 0 && r.height > 0 };
        });
        assert.ok(said.shown);
        // For a player: the file to open, or that the page wants a web server; no build's paths.
        assert.match(said.text, /Open morva\.html instead/);
        assert.match(said.text, /from a web server/);
        assert.doesNotMatch(said.text, /dist\/|tools\/|web\.sh/);
        // The link leads to the one-file page, where the build puts it.
        assert.equal(new URL(said.link, index).href, pathToFileURL(single).href);
        // It asked for nothing the browser refuses a file, each of which it logs as an error.
        assert.deepEqual(fetched.filter((u) => !u.startsWith('data:') && u !== index), []);
        await new Promise((r) => setTimeout(r, 500));
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });

    it('plays in a frame of another site with no error, whether the browser lets its service worker in or not', async () => {
      const site = await start(t.dist);
      const port = new URL(site.url).port;
      // 127.0.0.1 and localhost are two sites to the browser.
      const holder = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-frame-'));
      fs.writeFileSync(path.join(holder, 'index.html'),
                       '<!DOCTYPE html><link rel="icon" href="data:,"><body style="margin:0">' +
                       `<iframe src="http://localhost:${port}/" style="border:0;width:1024px;height:768px"></iframe>`);
      const top = await start(holder);
      const { page, errors, warnings } = await watchedPage(browser);
      try {
        await page.goto(top.url);
        let frame;
        const deadline = Date.now() + 20000;
        while (!(frame = page.frames().find((f) => f.url().startsWith(`http://localhost:${port}/`)))) {
          assert.ok(Date.now() < deadline, 'no frame of the game');
          await new Promise((r) => setTimeout(r, 50));
        }
        // The frame's script, the page's mouse: the frame fills the page's top left corner.
        const game = { evaluate: (fn, arg) => frame.evaluate(fn, arg), mouse: page.mouse };
        await t.waitForGame(game);
        // The game answers a click there: the tile clicked is the one selected.
        const s = await t.state(game);
        const tile = 20 * s.rowLen + s.rowLen - 1;
        assert.notEqual(s.selected, tile);
        await t.clickTile(game, tile);
        await t.until(game, (i) => Module.morva.describe(false).selected === i, tile, 'the tile clicked selected');
        // The browser has either let the worker take over (Firefox, in a store of that frame's
        // own) or refused it, which the page notes as a warning (Chromium).
        const refused = () => warnings.some((w) => /the game plays, but not offline/.test(w));
        const controlled = () => game.evaluate(() => navigator.serviceWorker.controller !== null);
        const waited = Date.now() + 20000;
        while (!refused() && !(await controlled())) {
          assert.ok(Date.now() < waited, 'the worker neither took over nor was refused');
          await new Promise((r) => setTimeout(r, 50));
        }
        assert.ok(!(refused() && await controlled()), `the worker both took over and was refused: ${warnings}`);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
        for (const s of [site, top]) { s.server.close(); s.server.closeAllConnections(); }
        fs.rmSync(holder, { recursive: true, force: true });
      }
    });

    // The game on the site's own server, in a page of `browser`; `body` runs with it, which
    // must report no error meanwhile.
    async function withSite(body) {
      const site = await start(t.dist);
      const { page, errors } = await watchedPage(browser);
      try {
        await page.goto(site.url);
        await t.waitForGame(page);
        await body(page, site.url);
        assert.deepEqual(errors, [], 'errors in the page');
      } finally {
        await page.close();
        site.server.close();
        site.server.closeAllConnections();
      }
    }

    it('keeps each open overlay inside the window as it changes size, and each answers', () => withSite(async (page) => {
      await answerEveryOverlay(page, async (page, selector) => {
        for (const [w, h] of [[900, 700], [1024, 768]]) {
          await engine.resize(page, w, h);
          await t.until(page, ([w, h]) => innerWidth === w && innerHeight === h, [w, h], `a window of ${w} x ${h}`);
          // The page has had its resize event.
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
          const b = await box(page, selector);
          assert.ok(b.left >= 0 && b.top >= 0 && b.right <= w && b.bottom <= h,
                    `${selector} outside a window of ${w} x ${h}: ${JSON.stringify(b)}`);
        }
      });
    }));

    // Waits until the page shows `pathname` and has loaded it; what it asks while the page
    // changes goes unanswered.
    async function showing(page, pathname) {
      const deadline = Date.now() + 20000;
      while (!(await page.evaluate((p) => location.pathname === p && document.readyState === 'complete', pathname)
                   .catch(() => false))) {
        assert.ok(Date.now() < deadline, `the page does not show ${pathname}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    }

    it('comes back from the notice page as it was left, each overlay open and answering', () => withSite(async (page) => {
      // A worker that takes charge of the page while it waits in the back-forward cache puts
      // it out of the cache (Chromium), and a site served anew installs its worker during the
      // first visit: the page goes away only once the worker is in charge.
      await underWorker(page);
      await answerEveryOverlay(page, async (page, selector) => {
        const before = { board: await t.state(page, true), at: await box(page, selector) };
        // Only the page as it was left keeps this; one loaded anew has none.
        await page.evaluate(() => { window.morvaLeftAt = performance.now(); });
        // Away and back as a player goes, by a link and the browser's back button. A page
        // brought back has no load event for a driver to wait for: the test asks the page.
        await page.evaluate(() => { location.href = 'NOTICE.html'; });
        await showing(page, '/NOTICE.html');
        assert.match(await page.evaluate(() => document.title), /Morva/);
        await page.evaluate(() => { history.back(); });
        await showing(page, '/');
        assert.equal(await page.evaluate(() => typeof window.morvaLeftAt), 'number',
                     'the page started anew instead of coming back as it was left');
        assert.deepEqual({ board: await t.state(page, true), at: await box(page, selector) }, before);
      });
    }));
  });
}
