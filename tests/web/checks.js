// One table of checks played in every browser engine: Chromium, Firefox ESR and WebKit, each at
// 1024 x 768 in a profile of its own (tests/web/engines.js); chromium.test.js, firefox.test.js
// and webkit.test.js each play it in one engine. The layout read from a screenshot,
// a training, the opponents' round, the hidden menu and "Change Money", the end question, the
// close label, a fatal report, the one-file page from file://; in WebKit also the site played
// offline from its service worker's cache and the road of a request bound elsewhere.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { after, before, describe, it } = require('node:test');
const { start } = require('./serve.js');
const { engines } = require('./engines.js');
const t = require('./support.js');

const { TintedCastle } = t;
const single = path.join(t.dist, '..', 'morva.html');

// The text of the first element that matches `selector`, or null.
const text = (page, selector) =>
  page.evaluate((q) => { const e = document.querySelector(q); return e && e.textContent; }, selector);
const visible = (s) => s.buttons.filter((b) => b.visible).map((b) => b.caption);
const noDialog = (page, what) => t.until(page, () => !Module.morva.dialog, null, what);
const keyHeld = (page, held, what) =>
  t.until(page, (h) => Module.morva.describe(false).keyHeld === h, held, what, 5000);

async function playRound(page) {
  await t.clickCaption(page, 'End Turn');
  await t.until(page, () => !Module.morva.describe(false).enabled, null, 'disabled window');
  await t.waitForTurn(page);
  const s = await t.state(page);
  assert.equal(s.panelColour, t.Human);
  assert.equal(s.ended, false);
}

// The checks, each with the page of a fresh game. `browser` is the engine's (engines.js).
const checks = {
  'covers the page with 33 x 26 tiles and shows the panel at 8,40 in its colours': async (page) => {
    await t.checkLayout(page);
    // The pictures came through the temporary file, and none is left behind.
    const files = await page.evaluate(() => FS.readdir('/'));
    assert.ok(!files.includes('~temp.jpg'), `left behind: ${files}`);
    // The browser's own menu stays away from the game.
    const shown = await page.evaluate(() => document.getElementById('morva-canvas').dispatchEvent(
      new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 })));
    assert.equal(shown, false, 'the context menu was not suppressed');
  },

  'selects and describes the castle; Train, Soldier and a lit tile put a soldier beside it': async (page) => {
    let s = await t.state(page, true);
    assert.match(s.selectedText, new RegExp(`^Castle  \\(${s.selected}\\)\\r\\nPlayer 1\\r\\nMoney: \\d+\\r\\nHp: \\d+$`));
    assert.equal(s.pictures[s.selected], TintedCastle);
    assert.equal(s.owners[s.selected], 1);
    assert.deepEqual(visible(s), ['Train', 'End Turn', 'X']);
    await t.uncover(page, s.selected);
    await t.clickCaption(page, 'Train');
    assert.deepEqual(visible(await t.state(page)), ['Soldier', 'Mage', 'Level Up', 'Cancel', 'X']);
    // The lit pictures are loaded afresh, each through the temporary file of the game's
    // directory in the virtual file system: written, read back and deleted.
    await page.evaluate(() => {
      const log = window.morvaFileLog = [];
      for (const name of ['open', 'unlink']) {
        const f = FS[name];
        FS[name] = function(p) { log.push(`${name} ${p}`); return f.apply(FS, arguments); };
      }
    });
    await t.clickCaption(page, 'Soldier');
    const log = await page.evaluate(() => window.morvaFileLog);
    const opens = log.filter((l) => l === 'open /~temp.jpg').length;
    const deletes = log.filter((l) => l === 'unlink /~temp.jpg').length;
    assert.ok(deletes > 0 && opens === 2 * deletes, `file calls: ${log.slice(0, 6)}`);
    assert.ok(!(await page.evaluate(() => FS.readdir('/'))).includes('~temp.jpg'));
    const placed = await t.placeOnLitTile(page);
    // The level-1 soldier shows both its eyes: on each row of the tile that shows its face's
    // row (7 of 32), two dark runs among its face's columns (14 to 19).
    const r = t.tileRect(placed.s, placed.lit), shot = await t.screenshot(page);
    const source = (i, n) => Math.min(31, Math.max(0, Math.ceil((2 * i + 1) * 32 / (2 * n)) - 1));
    const eyes = [];
    for (let y = 0; y < r.h; y++) {
      if (source(y, r.h) !== 7) continue;
      let runs = 0, dark = false;
      for (let x = 0; x < r.w; x++) {
        const sx = source(x, r.w);
        if (sx < 14 || sx > 19) continue;
        const c = shot.at(r.x + x, r.y + y);
        const d = (c >> 16) < 80 && ((c >> 8) & 0xff) < 80 && (c & 0xff) < 80;
        runs += d && !dark ? 1 : 0;
        dark = d;
      }
      eyes.push(runs);
    }
    assert.ok(eyes.length > 0 && eyes.every((n) => n === 2), `dark runs on the face's rows: ${eyes}`);
  },

  'plays the opponents\' round in their colours with the window disabled, then "Your Turn"': async (page) => {
    const s0 = await t.state(page);
    // A key held into the round and let go during it comes up on the panel afterwards.
    await page.keyboard.down('a');
    await t.clickCaption(page, 'End Turn');
    await page.keyboard.up('a');
    const seen = new Set(), painted = new Set();
    let clicked = false;
    const deadline = Date.now() + 60000;
    for (;;) {
      assert.ok(Date.now() < deadline, 'the round did not end within a minute');
      const s = await t.state(page);
      if (s.enabled && s.message === ' Your Turn') break;
      if (s.panelColour !== t.Human) seen.add(s.panelColour);
      const shot = await t.screenshot(page);
      painted.add(shot.at(s.panel[0] + 89, s.panel[1] + 50));
      if (!clicked && !s.enabled) {
        // Input while the window is disabled does nothing: not the close label, not a tile.
        const x = s.buttons[4].rect;
        await page.mouse.click(x[0] + 8, x[1] + 7);
        await page.mouse.click(900, 700);
        clicked = true;
      }
    }
    assert.ok(clicked, 'the round was over before it could be watched');
    assert.ok(seen.size > 0, 'no opponent colour on the panel');
    for (const c of seen) assert.ok(t.OpponentColours.includes(c), `colour ${t.hex(c)}`);
    const shown = [...painted].filter((c) => t.OpponentColours.includes(c));
    assert.ok(shown.length > 0, `no opponent colour painted: ${[...painted].map(t.hex)}`);
    const s = await t.state(page);
    assert.equal(s.ended, false);
    assert.equal(s.selected, s0.selected);
    assert.equal(s.keyHeld, 0);
    assert.equal(s.panelColour, t.Human);
    const shot = await t.screenshot(page);
    assert.equal(t.hex(shot.at(s.panel[0] + 89, s.panel[1] + 50)), t.hex(t.Human));
  },

  'opens the hidden menu from a held key and a right click; "Change Money" takes 500': async (page) => {
    const castle = (await t.state(page)).selected;
    await t.uncover(page, castle);
    await t.openMenu(page, castle);
    const items = await page.evaluate(() => [...document.querySelectorAll('.morva-item')].map((e) => e.textContent));
    assert.deepEqual(items, ['Kill', 'Change Money', 'Upgrade']);
    // The key is let go while the menu has the keyboard.
    await page.keyboard.up('a');
    await t.chooseMenu(page, 'Change Money');
    await t.until(page, () => !!document.querySelector('.morva-field'), null, 'input box');
    assert.equal(await text(page, '.morva-title'), 'Change Money');
    assert.equal(await text(page, '.morva-prompt'), 'What would you like to change the ammount of money to?');
    await page.keyboard.type('500');
    await page.keyboard.press('Enter');
    await noDialog(page, 'closed input box');
    let s = await t.state(page);
    assert.match(s.selectedText, /\r\nMoney: 500\r\n/);
    assert.equal(s.keyHeld, 0);
    // Escape cancels the input box: nothing changes, and the line says so.
    await t.openMenu(page, castle);
    await page.keyboard.up('a');
    await t.chooseMenu(page, 'Change Money');
    await t.until(page, () => !!document.querySelector('.morva-field'), null, 'input box');
    await page.keyboard.press('Escape');
    await noDialog(page, 'cancelled input box');
    s = await t.state(page);
    assert.match(s.selectedText, /\r\nMoney: 500\r\n/);
    assert.equal(s.message, ' The money was not changed.');
    // Keys typed into the input box are the box's: the key held on the panel stays held.
    await t.openMenu(page, castle);
    await t.chooseMenu(page, 'Change Money');
    await t.until(page, () => !!document.querySelector('.morva-field'), null, 'input box');
    await page.keyboard.type('7');
    await t.clickElement(page, '.morva-button', 'OK');
    await noDialog(page, 'closed input box');
    s = await t.state(page);
    assert.match(s.selectedText, /\r\nMoney: 7\r\n/);
    assert.equal(s.keyHeld, -1);
    await page.keyboard.up('a');
    await keyHeld(page, 0, 'the key let go');
    // A key let go while the menu is open, the menu then closed by a click beside it (no key
    // comes up after it): the key comes up on the panel once the menu has closed.
    await t.openMenu(page, castle);
    await page.keyboard.up('a');
    await page.mouse.click(1000, 740);
    await noDialog(page, 'closed menu');
    await keyHeld(page, 0, 'the key let go in the menu');
    // A right click with no key held opens no menu: after a lost focus no key counts as held.
    await page.keyboard.down('a');
    assert.equal((await t.state(page)).keyHeld, -1);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await keyHeld(page, 0, 'no key held after a lost focus');
    await t.clickTile(page, castle, 'right');
    assert.equal(await t.count(page, '.morva-menu'), 0);
    await page.keyboard.up('a');
  },

  'closes the hidden menu on Escape without a choice: the castle stays': async (page) => {
    const before = await t.state(page, true);
    const castle = before.selected;
    await t.uncover(page, castle);
    await t.openMenu(page, castle);
    await page.keyboard.press('Escape');
    await noDialog(page, 'closed menu');
    await page.keyboard.up('a');
    await keyHeld(page, 0, 'the key let go');
    const s = await t.state(page, true);
    assert.equal(s.pictures[castle], before.pictures[castle], 'the castle\'s picture');
    assert.equal(s.owners[castle], 1, 'the castle\'s owner');
    assert.match(s.selectedText, /^Castle /);
  },

  'draws no hidden command label: the panel shows its background where one lies': async (page) => {
    await t.uncover(page, (await t.state(page)).selected);
    await t.clickCaption(page, 'Train');
    await t.clickCaption(page, 'Cancel');
    const s = await t.state(page);
    const hidden = s.buttons.filter((b) => !b.visible && b.caption !== '');
    assert.ok(hidden.length > 0, `no hidden label with a caption: ${JSON.stringify(s.buttons)}`);
    const shot = await t.screenshot(page);
    for (const b of hidden) {
      const [x, y, w, h] = b.rect;
      // Inside the rectangle, off the rule along its left edge and the panel's frame.
      const right = Math.min(x + w, s.panel[0] + s.panel[2] - 4);
      for (let py = y + 1; py < y + h - 1; py++)
        for (let px = x + 2; px < right; px++)
          assert.equal(t.hex(shot.at(px, py)), t.hex(t.Human), `"${b.caption}" at ${px},${py}`);
    }
  },

  'keeps a fatal report\'s message when the game then ends': async (page) => {
    // The temporary picture file cannot be deleted: the game cannot go on.
    await page.evaluate(() => { FS.unlink = () => { throw new FS.ErrnoError(2); }; });
    await t.uncover(page, (await t.state(page)).selected);
    await t.clickCaption(page, 'Train');
    await t.clickCaption(page, 'Soldier');
    await t.until(page, () => !!document.querySelector('#morva-ended'), null, 'end screen');
    assert.equal(await text(page, '#morva-ended h1'), 'The game cannot go on');
    assert.match(await text(page, '#morva-ended .morva-detail'), /cannot delete the temporary picture file/);
    assert.equal(await t.count(page, '#morva-ended'), 1);
    assert.equal((await t.state(page)).ended, true);
    // The report may reach the console too, as the game's own line.
    return (e) => /^morva: cannot delete/.test(e);
  },

  'asks "Morva Query" at the end: Yes starts a new game, Escape (No) ends it': async (page) => {
    await t.killEnemyCastles(page);
    assert.equal(await text(page, '.morva-title'), 'Morva Query');
    assert.equal(await text(page, '.morva-prompt'), 'You won! Would you like to play again?');
    await t.clickElement(page, '.morva-button', 'Yes');
    await noDialog(page, 'closed question');
    const s = await t.state(page, true);
    assert.equal(s.ended, false);
    assert.equal(s.panelColour, t.Human);
    assert.match(s.selectedText, /^Castle /);
    assert.ok((await t.enemyCastles(page)).length >= 3, 'the new game has its opponents');
    await t.killEnemyCastles(page);
    await page.keyboard.press('Escape');
    await t.until(page, () => !!document.querySelector('#morva-ended'), null, 'end screen');
    assert.equal(await text(page, '#morva-ended h1'), 'The game has ended');
    assert.equal(await page.evaluate(() => document.getElementById('morva-canvas').checkVisibility()), false);
    await t.clickElement(page, '#morva-ended button', 'Start again');
    await t.waitForGame(page);
    assert.equal((await t.state(page)).ended, false);
  },

  'ends the game at the close label "X"': async (page) => {
    const x = (await t.state(page)).buttons[4];
    assert.equal(x.caption, 'X');
    await page.mouse.click(x.rect[0] + 8, x.rect[1] + 7);
    await t.until(page, () => !!document.querySelector('#morva-ended'), null, 'end screen');
    assert.equal((await t.state(page)).ended, true);
  },
};

// Opens `address` in `browser`, waits for the game and runs `check` with the page; the page must
// report no error meanwhile, except those the check answers a test for. A check whose browser
// crashed under it (WebKitGTK's, in its renderer: see engines.js) runs once more in a new one,
// and fails if that crashes too.
async function withGame(browser, check, address = browser.url) {
  try {
    await playOnce(browser, check, address);
  } catch (e) {
    if (!(browser.crashed && browser.crashed())) throw e;
    console.error(`# ${browser.name}'s page crashed, so the check runs once more in a new browser:\n# ${e.message}`);
    await playOnce(browser, check, address);
  }
}

async function playOnce(browser, check, address) {
  const page = await browser.open(address);
  let failed = true;
  try {
    await t.waitForGame(page);
    const allowed = (await check(page)) || (() => false);
    assert.deepEqual((await page.errors()).filter((e) => !allowed(e)), [], 'errors in the page');
    failed = false;
  } finally {
    // A page that failed may not close either (a crashed one): its first failure is the one told.
    try {
      await page.close();
    } catch (e) {
      if (!failed) throw e;
    }
  }
}

/// Plays the table in the engine `key` of engines.js ('chromium', 'firefox' or 'webkit').
function playIn(key) {
  const launch = engines[key];
  const name = { chromium: 'Chromium', firefox: 'Firefox', webkit: 'WebKit' }[key];
  // Backstops far above a check's time on a loaded two-core machine (12 s at most), so that a
  // step that waits without a deadline of its own still ends its test, not ctest's.
  const timeout = 120000;
  describe(`the game in ${name}`, () => {
    let browser;
    before(async () => { browser = await launch(t.dist); }, { timeout });
    after(async () => { if (browser) await browser.close(); }, { timeout: 30000 });

    for (const [title, check] of Object.entries(checks))
      it(title, { timeout }, () => withGame(browser, check));

    it('plays a round from dist/morva.html opened as file://, in the page\'s own fonts', { timeout }, () => withGame(browser, async (page) => {
      assert.equal(await page.evaluate(() => location.protocol), 'file:');
      assert.equal((await t.state(page)).rowLen, 33);
      assert.ok(await page.evaluate(() => document.fonts.check('13px MorvaSerif') &&
                                           document.fonts.check('13px MorvaComic')));
      await playRound(page);
    }, pathToFileURL(single).href));

    // Chromium and Firefox play the site offline in site.test.js, with new builds and a server
    // that keeps no cache headers; WebKit gets the plain case here.
    if (key === 'webkit') it('plays a round offline from the service worker\'s cache once the server is gone', { timeout }, async () => {
      // A server of its own, closed halfway.
      const { server, url } = await start(t.dist);
      try {
        await withGame(browser, async (page) => {
          await t.until(page, () => navigator.serviceWorker.controller !== null, null, 'service worker');
          const names = await page.evaluate(() => caches.keys());
          assert.equal(names.length, 1, `caches: ${names}`);
          server.close();
          server.closeAllConnections();
          await page.goto(url);
          await t.waitForGame(page);
          assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
          await playRound(page);
        }, url);
      } finally {
        server.close();
      }
    });

    if (key === 'webkit') {
      it('sends every request not bound for 127.0.0.1 to the test\'s own dead end', { timeout }, async () => {
        // The profile has no background service of WebKit's to turn off: what would leave the
        // machine reaches the proxy of engines.js, which refuses it. A fetch shows the road.
        await withGame(browser, async (page) => {
          const before = browser.proxy.seen.length;
          const answer = await page.evaluate(async () => {
            try { return (await fetch('http://morva.invalid/probe')).status; } catch (e) { return 'failed'; }
          });
          assert.equal(answer, 'failed');
          assert.deepEqual(browser.proxy.seen.slice(before), ['http://morva.invalid/probe']);
          // The failed fetch is the page's own doing, not the game's.
          return (e) => /morva\.invalid|access control|Load failed/.test(e);
        });
      });
    }
  });
}

module.exports = { playIn };
