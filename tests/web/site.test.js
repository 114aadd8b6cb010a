// The site as a player keeps it, in Debian's headless Chromium: installed with its manifest and
// played offline from the service worker's cache, a new build's cache replacing the old one;
// the one-file page played from file://; and the site's page opened as a file saying what to do.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { after, before, describe, it } = require('node:test');
const t = require('./support.js');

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
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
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

  it('says what to do where the site\'s page opened as a file cannot load its module', async () => {
    const page = await browser.context.newPage();
    try {
      await page.goto(pathToFileURL(path.join(t.dist, 'index.html')).href);
      const failed = page.locator('#morva-failed');
      await failed.waitFor({ timeout: 20000 });
      assert.ok(await failed.isVisible());
      const text = await failed.textContent();
      assert.match(text, /dist\/morva\.html/);
      assert.match(text, /tools\/web\.sh serve/);
    } finally {
      await page.close();
    }
  });
});
