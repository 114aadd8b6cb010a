// Shared helpers of the browser tests: Debian's Chromium, the site's server, screenshots read
// as pixels, and the game's geometry in CSS pixels.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { PNG } = require('pngjs');
const { chromium } = require('playwright-core');
const { start } = require('./serve.js');

const dist = process.env.MORVA_WEB_DIST || path.join(__dirname, '../../dist/web');
// The players' panel colours, the human's (the window's own) first, as the game reports them in
// the layer's description of the window that the desktop build writes (morva_layout, into
// layout.json; ctest names it in MORVA_LAYOUT). Read when first asked for.
let players = null;
function playerColours() {
  if (!players) {
    const file = process.env.MORVA_LAYOUT || path.join(__dirname, '../../build-test/layout.json');
    assert.ok(fs.existsSync(file), `no ${file}: the desktop build writes it (morva_layout)`);
    players = JSON.parse(fs.readFileSync(file, 'utf8')).players;
  }
  return players;
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

/// Debian's Chromium, headless, with a fresh profile, and no server. `options` go to the
/// browser's context (a touch screen: { hasTouch: true }).
async function launchChromium(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    // The sandbox needs user namespaces that root does not get.
    chromiumSandbox: process.getuid() !== 0,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width: 1024, height: 768 },
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

/// Debian's Chromium, headless, with a fresh profile; the site (or the folder `site`) served on
/// 127.0.0.1. `options` go to the browser's context (a touch screen: { hasTouch: true }).
async function launch(site = dist, options = {}) {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no site in ${site}: run tools/web.sh build`);
  const { server, url } = await start(site);
  const browser = await launchChromium(options);
  return {
    context: browser.context, url, server,
    async close() {
      await browser.close();
      server.close();
      server.closeAllConnections();
    },
  };
}

const Firefox = '/usr/bin/firefox-esr';

// Firefox's own connections, all off: updates, telemetry, safe browsing, captive portal and
// connectivity checks, add-on and plugin updates, the new tab page's feeds, region and search
// look-ups, remote settings, studies.
const firefoxQuiet = {
  'app.update.enabled': false, 'app.update.auto': false, 'app.update.checkInstallTime': false,
  'app.update.disabledForTesting': true, 'app.update.staging.enabled': false,
  'app.normandy.enabled': false, 'app.normandy.api_url': '', 'app.shield.optoutstudies.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false, 'datareporting.healthreport.uploadEnabled': false,
  'toolkit.telemetry.enabled': false, 'toolkit.telemetry.unified': false, 'toolkit.telemetry.server': '',
  'toolkit.telemetry.archive.enabled': false, 'toolkit.telemetry.newProfilePing.enabled': false,
  'toolkit.telemetry.shutdownPingSender.enabled': false, 'toolkit.telemetry.updatePing.enabled': false,
  'toolkit.telemetry.bhrPing.enabled': false, 'toolkit.telemetry.firstShutdownPing.enabled': false,
  'browser.safebrowsing.malware.enabled': false, 'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false, 'browser.safebrowsing.downloads.remote.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false, 'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.provider.google.updateURL': '', 'browser.safebrowsing.provider.mozilla.updateURL': '',
  'network.captive-portal-service.enabled': false, 'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true, 'network.prefetch-next': false, 'network.predictor.enabled': false,
  'network.http.speculative-parallel-limit': 0,
  'extensions.update.enabled': false, 'extensions.getAddons.cache.enabled': false,
  'extensions.blocklist.enabled': false, 'extensions.systemAddon.update.enabled': false,
  'browser.newtabpage.enabled': false, 'browser.newtabpage.activity-stream.feeds.telemetry': false,
  'browser.newtabpage.activity-stream.telemetry': false,
  'browser.newtabpage.activity-stream.feeds.system.topstories': false,
  'browser.newtabpage.activity-stream.feeds.section.topstories': false,
  'browser.newtabpage.activity-stream.default.sites': '',
  'media.gmp-manager.url': '', 'media.gmp-manager.updateEnabled': false,
  'media.gmp-gmpopenh264.enabled': false, 'media.gmp-widevinecdm.enabled': false,
  'browser.region.network.url': '', 'browser.region.update.enabled': false,
  'browser.search.update': false, 'browser.search.geoip.url': '',
  'services.settings.server': 'http://127.0.0.1:9/', 'messaging-system.rsexperimentloader.enabled': false,
  'security.remote_settings.crlite_filters.enabled': false,
  'security.remote_settings.intermediates.enabled': false,
  'geo.provider.network.url': '', 'identity.fxaccounts.enabled': false,
  'browser.startup.page': 0, 'browser.startup.homepage': 'about:blank', 'startup.homepage_welcome_url': '',
  'browser.aboutwelcome.enabled': false, 'browser.ping-centre.telemetry': false,
};

/// Debian's Firefox ESR, headless, driven over WebDriver BiDi by Puppeteer, in a profile of
/// its own with every background service off; `close` also removes the profile.
async function launchFirefox() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-firefox-'));
  // Puppeteer is an ES module; PUPPETEER_SKIP_DOWNLOAD kept it from fetching a browser.
  const { default: puppeteer } = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: Firefox, headless: true,
    userDataDir: profile, extraPrefsFirefox: firefoxQuiet, defaultViewport: { width: 1024, height: 768 },
    // A release build takes the remote settings' server from the pref above only with this set.
    env: { ...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: '1' },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

/// A fresh page with the game running; `errors` collects what the page reports as errors.
async function openGame(browser) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(browser.url);
  await waitForGame(page);
  return { page, errors };
}

// Whether an evaluation failed only because the page was loading another document meanwhile.
const navigated = (e) => /context was destroyed|navigat|document unloaded|no such (window|frame)/i.test(e.message);

/// Waits until `fn(arg)` is true in the page. It polls from here, so that it serves every
/// engine's page (engines.js) alike; a page that loads anew meanwhile is asked again.
async function until(page, fn, arg, what, timeout = 30000) {
  const deadline = Date.now() + timeout;
  const ask = () => page.evaluate(fn, arg).catch((e) => { if (navigated(e)) return false; throw e; });
  while (!(await ask())) {
    if (Date.now() > deadline) throw new Error(`no ${what} within ${timeout} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/// Waits until the game is up: its board laid out (tiles placed, the panel in its place), no
/// dialog open, and a frame shown since.
async function waitForGame(page) {
  await until(page, () => {
    if (!window.Module || !Module.morva || !Module.morva.describe || Module.morva.dialog) return false;
    try {
      const s = Module.morva.describe(false);
      return s.tiles > 0 && s.panel[2] > 0 && s.panel[3] > 0 && s.grid[2] > 0;
    } catch (e) {
      return false; // the module's runtime is not up yet
    }
  }, null, 'game');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(true))));
}

/// Clicks "Start again" on the page that says the game has ended and waits for the new game.
/// The old page answers every poll until it is replaced, so the wait first sees it go (its end
/// screen gone), then waits for the new page's game.
async function startAgain(page) {
  await clickElement(page, '#morva-ended button', 'Start again');
  await until(page, () => !document.getElementById('morva-ended'), null, 'the new page');
  await waitForGame(page);
}

/// The window's state as the game holds it; with the board's pictures and owners on request.
function state(page, board = false) {
  return page.evaluate((b) => Module.morva.describe(b), board);
}

/// Waits until the game takes input again with "Your Turn" on the message line.
async function waitForTurn(page, timeout = 60000) {
  await until(page, () => {
    const s = Module.morva.describe(false);
    return s.enabled && s.message === ' Your Turn';
  }, null, '"Your Turn"', timeout);
}

// ---------------------------------------------------------------------------------------------
// Screenshots as pixels, read by pngjs (which gives RGBA whatever the file holds).

function decodePng(buf) {
  const png = PNG.sync.read(buf);
  const { width, height, data } = png;
  return {
    width, height, bpp: 4, pixels: data,
    /// The colour 0xRRGGBB at a pixel.
    at(x, y) {
      const i = (y * width + x) * 4;
      return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    },
  };
}

async function screenshot(page) { return decodePng(Buffer.from(await page.screenshot())); }

function hex(c) { return '#' + c.toString(16).padStart(6, '0'); }

// ---------------------------------------------------------------------------------------------
// The game's geometry in CSS pixels.

// Where tile `i` lies, from the board's first tile and a tile's size as the game reports them.
function tileRect(s, i) {
  const [left, top, w, h] = s.grid;
  return { x: left + (i % s.rowLen) * w, y: top + Math.floor(i / s.rowLen) * h, w, h };
}
function centre(r) { return { x: r.x + Math.floor(r.w / 2), y: r.y + Math.floor(r.h / 2) }; }
function overlaps(a, b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }
function panelRect(s) { return { x: s.panel[0], y: s.panel[1], w: s.panel[2], h: s.panel[3] }; }

/// Drags the panel by its title bar so that its top left corner lands at (x, y).
async function dragPanel(page, x, y) {
  const s = await state(page);
  const from = { x: s.panel[0] + 100, y: s.panel[1] + 8 };
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(x + 100, y + 8, { steps: 4 });
  await page.mouse.up();
}

/// Moves the panel off the tiles around tile `i` when it covers any of them.
async function uncover(page, i) {
  const s = await state(page);
  const t = tileRect(s, i);
  const around = { x: t.x - t.w, y: t.y - t.h, w: 3 * t.w, h: 3 * t.h };
  if (!overlaps(around, panelRect(s))) return;
  for (const [x, y] of [[700, 600], [20, 600], [700, 20], [20, 20]]) {
    if (!overlaps(around, { x, y, w: s.panel[2], h: s.panel[3] })) {
      await dragPanel(page, x, y);
      return;
    }
  }
}

/// Clicks the visible, enabled command label with `caption`.
async function clickCaption(page, caption) {
  const s = await state(page);
  const b = s.buttons.find((x) => x.caption === caption && x.visible && x.enabled);
  assert.ok(b, `no command "${caption}" on the panel: ${JSON.stringify(s.buttons.map((x) => x.caption))}`);
  await page.mouse.click(b.rect[0] + Math.floor(b.rect[2] / 2), b.rect[1] + Math.floor(b.rect[3] / 2));
}

async function clickTile(page, i, button = 'left') {
  const c = centre(tileRect(await state(page), i));
  await page.mouse.click(c.x, c.y, { button });
}

const White = 0xffffff, Grey = 0x404040, BarColour = 0x000040;

/// The layout at 1024 x 768, read from the game's state and from a screenshot: 33 x 26 tiles,
/// the window's blue in the margins only, the panel at 8,40 with its frame and title bar.
async function checkLayout(page) {
  const s = await state(page);
  assert.equal(s.rowLen, 33);
  // 26 rows, and the one hidden tile that starts the row below the screen.
  assert.equal(s.tiles, 33 * 26 + 1);
  assert.deepEqual(s.panel, [8, 40, 281, 121]);
  assert.deepEqual(s.grid, [8, 0, 30, 30], 'the first tile and a tile\'s size');
  const shot = await screenshot(page);
  assert.equal(shot.width, 1024);
  assert.equal(shot.height, 768);
  // The window's blue only where no tile lies: left of the rows and right of the last column.
  for (const y of [200, 500, 767]) {
    assert.equal(hex(shot.at(3, y)), hex(playerColours()[0]), `left margin at y ${y}`);
    assert.equal(hex(shot.at(1010, y)), hex(playerColours()[0]), `right of the columns at y ${y}`);
    assert.notEqual(hex(shot.at(8 + 32 * 30 + 15, y)), hex(playerColours()[0]), `last column at y ${y}`);
  }
  const at = (x, y) => hex(shot.at(8 + x, 40 + y));
  assert.equal(at(0, 60), hex(White), 'left edge');
  assert.equal(at(150, 0), hex(White), 'top edge');
  // The second top line lies 1 twip lower: on the same pixel row at 15 twips a pixel.
  assert.equal(at(150, 1), hex(BarColour), 'title bar under the top edge');
  assert.equal(at(150, 117), hex(Grey), 'bottom edge');
  assert.equal(at(278, 60), hex(Grey), 'right edge');
  assert.equal(at(150, 16), hex(White), 'under the title bar');
  assert.equal(at(150, 100), hex(White), 'above the message line');
  assert.equal(at(84, 60), hex(White), 'right of the portrait');
  assert.equal(at(192, 60), hex(White), 'left of the command buttons');
  assert.equal(at(150, 8), hex(BarColour), 'title bar');
  assert.equal(at(89, 50), hex(playerColours()[0]), 'panel background');
}

// ---------------------------------------------------------------------------------------------
// The page's overlays, through the mouse as a player uses them.

/// How many elements match `selector`.
function count(page, selector) {
  return page.evaluate((s) => document.querySelectorAll(s).length, selector);
}

/// Clicks the middle of the first element that matches `selector` and holds `text`.
async function clickElement(page, selector, text) {
  const r = await page.evaluate(({ selector, text }) => {
    const e = [...document.querySelectorAll(selector)].find((x) => x.textContent.includes(text));
    if (!e) return null;
    const b = e.getBoundingClientRect();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  }, { selector, text });
  assert.ok(r, `no ${selector} with "${text}" on the page`);
  await page.mouse.click(r.x, r.y);
}

/// Holds a key, right-clicks tile `i` and waits for the hidden menu.
async function openMenu(page, i) {
  await page.keyboard.down('a');
  await clickTile(page, i, 'right');
  await until(page, () => !!document.querySelector('.morva-menu'), null, 'hidden menu');
}

function chooseMenu(page, item) { return clickElement(page, '.morva-item', item); }

const Castle = 103;

/// The opponents' castles, also one drawn marked: a right-button release that opens the hidden
/// menu moves the selection without taking the mark off the tile selected before.
async function enemyCastles(page) {
  const s = await state(page, true);
  return s.pictures.map((p, i) => ([Castle, TintedCastle].includes(p) && s.owners[i] > 1 ? i : -1))
    .filter((i) => i >= 0);
}

/// Turns every enemy castle into land through the hidden menu; the last one wins the game and
/// brings up the end question.
async function killEnemyCastles(page) {
  await page.keyboard.down('a');
  for (;;) {
    const castles = await enemyCastles(page);
    if (castles.length === 0) break;
    await uncover(page, castles[0]);
    await openMenu(page, castles[0]);
    await chooseMenu(page, 'Kill');
    // The castle gone, and the board click that follows it done: an elimination pauses a
    // second, the last one asks. Until the game has taken the choice the board still takes
    // input with the castle on it. A boolean, not the dialog: what a wait returns stays alive
    // in the page.
    await until(page, ({ tile, castle }) => {
      const s = Module.morva.describe(true);
      return !castle.includes(s.pictures[tile]) && (!!Module.morva.dialog || s.enabled);
    }, { tile: castles[0], castle: [Castle, TintedCastle] }, 'board after a kill', 20000);
    if (await count(page, '.morva-box')) break;
  }
  await page.keyboard.up('a');
  await until(page, () => !!document.querySelector('.morva-box'), null, 'end question');
}

// Resource numbers of the pictures the tests look for.
const TintedCastle = 127, LitLand = 111, Soldier1 = 104, TintedSoldier1 = 128;

/// With a training armed, clicks the first lit land tile: a soldier of player 1 must stand
/// there and be painted there, and no tile stays lit. Answers the state and the tile.
async function placeOnLitTile(page) {
  let s = await state(page, true);
  const lit = s.pictures.findIndex((p) => p === LitLand);
  assert.ok(lit >= 0, 'no lit tile beside the castle');
  const before = await screenshot(page);
  const c = centre(tileRect(s, lit));
  await clickTile(page, lit);
  s = await state(page, true);
  assert.equal(s.owners[lit], 1);
  assert.ok([Soldier1, TintedSoldier1].includes(s.pictures[lit]), `picture ${s.pictures[lit]}`);
  assert.equal(s.pictures.filter((p) => p === LitLand).length, 0, 'the reach is still lit');
  assert.notEqual((await screenshot(page)).at(c.x, c.y + 5), before.at(c.x, c.y + 5),
                  'the soldier is not painted where the lit land was');
  return { s, lit };
}

/// Opens a game in `browser`; `body` runs with its page, which must report no error meanwhile.
async function withGame(browser, body) {
  const { page, errors } = await openGame(browser);
  try {
    await body(page);
    assert.deepEqual(errors, [], 'errors in the page');
  } finally {
    await page.close();
  }
}

module.exports = {
  launchChromium, launchFirefox, TintedCastle, LitLand, Soldier1, TintedSoldier1, placeOnLitTile, withGame, dist, Castle, launch, openGame, until, waitForGame, state,
  waitForTurn, screenshot, decodePng, hex, tileRect, centre, panelRect, overlaps, dragPanel, uncover,
  clickCaption, clickTile, checkLayout, count, clickElement, openMenu, chooseMenu, enemyCastles,
  killEnemyCastles, startAgain,
};
Object.defineProperty(module.exports, 'Human', { get: () => playerColours()[0], enumerable: true });
Object.defineProperty(module.exports, 'OpponentColours',
                      { get: () => playerColours().slice(1), enumerable: true });
