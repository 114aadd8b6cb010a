// What only Chromium's driver can set up for the browser build: a device pixel ratio of 2, the
// page resized and touched, and the focus really lost to another page. The checks every
// engine plays are checks.js's.
'use strict';
const assert = require('node:assert/strict');
const { after, before, describe, it } = require('node:test');
const t = require('./support.js');

const BarColour = 0x000040;

let browser;
before(async () => { browser = await t.launch(); });
after(async () => { await browser.close(); });

// Opens a game; `body` runs with its page; the page must report no error meanwhile.
const withGame = (body) => t.withGame(browser, body);

describe('the game in Chromium\'s emulations', () => {
  it('draws at the device pixel ratio: on a screen of ratio 2 a line is two device pixels, hard-edged', async () => {
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setDeviceMetricsOverride',
                   { width: 1024, height: 768, deviceScaleFactor: 2, mobile: false });
    try {
      await page.goto(browser.url);
      await t.waitForGame(page);
      const size = await page.evaluate(() => {
        const c = document.getElementById('morva-canvas');
        return [c.width, c.height, c.style.width, c.style.height];
      });
      assert.deepEqual(size, [2048, 1536, '1024px', '768px']);
      const s = await t.state(page);
      assert.equal(s.rowLen, 33, 'the board follows the page in CSS pixels');
      // The canvas's own device pixels (a screenshot of an emulated ratio is taken in CSS pixels).
      const row = await page.evaluate((y) => {
        const c = document.getElementById('morva-canvas');
        return Array.from(c.getContext('2d').getImageData(0, y, 64, 1).data);
      }, 2 * (40 + 60));
      const shot = { at: (x) => (row[4 * x] << 16) | (row[4 * x + 1] << 8) | row[4 * x + 2] };
      // The panel's left edge: one CSS pixel, two device pixels, hard on both sides.
      assert.equal(t.hex(shot.at(15)), t.hex(t.Human));
      assert.equal(t.hex(shot.at(16)), '#ffffff');
      assert.equal(t.hex(shot.at(17)), '#ffffff');
      assert.notEqual(t.hex(shot.at(18)), '#ffffff');
      // The pictures are scaled nearest neighbour, as on the desktop.
      assert.equal(await page.evaluate(() =>
        document.getElementById('morva-canvas').getContext('2d').imageSmoothingEnabled), false);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('scales the window to fit the page when it changes size; clicks and touches follow', () => withGame(async (page) => {
    // Half as high: everything at half size, centred, the margins in the window's blue.
    await page.setViewportSize({ width: 1024, height: 384 });
    await page.waitForFunction(() => Module.morva.describe(false).panel[1] === 20);
    let s = await t.state(page);
    assert.deepEqual(s.grid, [260, 0, 15, 15], 'the board at half size, centred');
    assert.deepEqual(s.panel, [260, 20, 141, 61], 'the panel, its edges on whole pixels');
    const shot = await t.screenshot(page);
    assert.equal(shot.width, 1024);
    for (const y of [50, 200, 383]) {
      assert.equal(t.hex(shot.at(100, y)), t.hex(t.Human), `left margin at y ${y}`);
      assert.equal(t.hex(shot.at(900, y)), t.hex(t.Human), `right margin at y ${y}`);
    }
    assert.equal(t.hex(shot.at(260, 50)), '#ffffff', 'the panel\'s left edge, scaled');
    assert.equal(t.hex(shot.at(330, 24)), t.hex(BarColour), 'the title bar, scaled');
    // A click lands where the scaled window shows it.
    await t.clickCaption(page, 'Train');
    s = await t.state(page);
    assert.deepEqual(s.buttons.filter((b) => b.visible).map((b) => b.caption),
                     ['Soldier', 'Mage', 'Level Up', 'Cancel', 'X']);
    // A finger's tap is a left click: "Cancel" goes back.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    const tap = async (x, y) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const cancel = s.buttons.find((b) => b.caption === 'Cancel').rect;
    await tap(cancel[0] + cancel[2] / 2, cancel[1] + cancel[3] / 2);
    await page.waitForFunction(() => Module.morva.describe(false).buttons[0].caption === 'Train');
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('morva-canvas')).touchAction), 'none');
    // A finger drags the panel by its title bar.
    const p = (await t.state(page)).panel;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p[0] + 50, y: p[1] + 4 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: p[0] + 150, y: p[1] + 104 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForFunction((x) => Module.morva.describe(false).panel[0] !== x, p[0]);
    const moved = (await t.state(page)).panel;
    assert.ok(Math.abs(moved[0] - (p[0] + 100)) <= 1 && Math.abs(moved[1] - (p[1] + 100)) <= 1,
              `the panel at ${moved}`);
    await cdp.detach();
    // Back at the first size, the window is drawn as laid out.
    await page.setViewportSize({ width: 1024, height: 768 });
    await page.waitForFunction(() => Module.morva.describe(false).grid[0] === 8);
    s = await t.state(page);
    assert.deepEqual(s.grid, [8, 0, 30, 30]);
  }));

});

describe('the hidden menu and the tile selected before it', () => {
  // The menu moves the selection to the tile it opens at and leaves the mark of the tile
  // selected before where it is: an opponent's castle may stay drawn marked, and still counts.
  it('leaves an opponent\'s castle marked when it opens elsewhere; killing that castle too wins', () => withGame(async (page) => {
    const [castle] = await t.enemyCastles(page);
    await t.uncover(page, castle);
    await t.clickTile(page, castle);
    await t.until(page, ([i, p]) => Module.morva.describe(true).pictures[i] === p, [castle, t.TintedCastle],
                  'the castle marked');
    const s = await t.state(page);
    const other = castle === s.rowLen * 20 ? s.rowLen * 20 + 1 : s.rowLen * 20;
    await t.uncover(page, other);
    await t.openMenu(page, other);
    await page.keyboard.up('a');
    await t.chooseMenu(page, 'Change Money');
    await t.until(page, () => !!document.querySelector('.morva-field'), null, 'input box');
    await page.keyboard.type('7');
    await page.keyboard.press('Enter');
    await t.until(page, (i) => !Module.morva.dialog && Module.morva.describe(false).selected === i, other,
                  'the tile the menu opened at selected');
    assert.equal((await t.state(page, true)).pictures[castle], t.TintedCastle, 'the castle\'s mark went');
    assert.ok((await t.enemyCastles(page)).includes(castle));
    await t.killEnemyCastles(page);
    assert.equal(await page.evaluate(() => document.querySelector('.morva-title').textContent), 'Morva Query');
    assert.deepEqual(await t.enemyCastles(page), []);
  }));
});

describe('island numbers on the page', () => {
  // The page at `query` with the game running; `body` runs with it, which must report no error.
  async function at(query, body) {
    const page = await browser.context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    try {
      await page.goto(browser.url + query);
      await t.waitForGame(page);
      await body(page);
      assert.deepEqual(errors, [], 'errors in the page');
    } finally {
      await page.close();
    }
  }
  // The island the title names, checked against the one the address carries.
  async function named(page) {
    const title = await page.title();
    const m = /^Morva - island (\d+)$/.exec(title);
    assert.ok(m, `title "${title}"`);
    assert.equal(new URL(page.url()).searchParams.get('island'), m[1], 'the address and the title');
    const n = Number(m[1]);
    assert.ok(n >= 1 && n <= 2147483647, `island ${n}`);
    return n;
  }
  const board = async (page) => {
    const s = await t.state(page, true);
    return { pictures: s.pictures, owners: s.owners, selectedText: s.selectedText };
  };

  it('names the island in the title and the address; ?island= starts it, the same each time', async () => {
    await at('', async (page) => { await named(page); });
    let first;
    await at('?island=48213', async (page) => {
      assert.equal(await named(page), 48213);
      first = await board(page);
    });
    await at('?island=48213', async (page) => { assert.deepEqual(await board(page), first); });
    await at('?island=48214', async (page) => {
      assert.equal(await named(page), 48214);
      assert.notDeepEqual(await board(page), first);
    });
  });

  it('starts a new number on Yes at the end: the title and the address follow', () => at('?island=48213', async (page) => {
    await t.killEnemyCastles(page);
    await page.locator('.morva-button', { hasText: 'Yes' }).click();
    await page.waitForFunction(() => !Module.morva.dialog);
    const next = await named(page);
    assert.notEqual(next, 48213);
    assert.match((await t.state(page)).selectedText, /^Castle /);
  }));

  it('shows why a bad number is refused over a fresh game, which the address then names', async () => {
    for (const bad of ['12x', '0', '2147483648', '']) {
      await at(`?island=${encodeURIComponent(bad)}`, async (page) => {
        const notice = page.locator('#morva-notice');
        assert.equal(await notice.count(), 1, `?island=${bad}`);
        const text = await notice.textContent();
        assert.match(text, /island/, text);
        assert.match(text, /1 to 2147483647/, text);
        assert.equal((await t.state(page)).ended, false);
        await named(page);
        // It takes no click, and the next press takes it away.
        const box = await notice.boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        assert.equal(await notice.count(), 0);
      });
    }
  });
});

describe('the game losing the focus to another page', () => {
  it('no longer holds a key let go while the other page had the focus: a right click opens no menu', async () => {
    const { page, errors } = await t.openGame(browser);
    const other = await browser.context.newPage();
    try {
      // The focus for real: without Playwright's emulation a page in the background has none.
      for (const p of [page, other]) {
        await (await browser.context.newCDPSession(p)).send('Emulation.setFocusEmulationEnabled', { enabled: false });
      }
      await page.bringToFront();
      await t.until(page, () => document.hasFocus(), null, 'focus on the game');
      const castle = (await t.state(page)).selected;
      await t.uncover(page, castle);
      await page.keyboard.down('a');
      await t.until(page, () => Module.morva.describe(false).keyHeld === -1, null, 'held key');
      // The other page takes the focus; the key comes up there, where the game cannot see it.
      await other.bringToFront();
      await t.until(page, () => !document.hasFocus(), null, 'focus on the other page');
      await other.keyboard.up('a');
      await page.bringToFront();
      await t.until(page, () => document.hasFocus(), null, 'focus back on the game');
      assert.equal((await t.state(page)).keyHeld, 0, 'the key let go elsewhere still counts as held');
      await t.clickTile(page, castle, 'right');
      // A menu would open within the click's own event: give it a moment to show.
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await t.count(page, '.morva-menu'), 0, 'a menu opened');

      // Again, and this time the right click reaches the game before its focus is back: the
      // pointer is taken without the keyboard, and the key let go elsewhere must not count.
      await page.keyboard.down('a');
      await t.until(page, () => Module.morva.describe(false).keyHeld === -1, null, 'held key again');
      await other.bringToFront();
      await t.until(page, () => !document.hasFocus(), null, 'focus on the other page again');
      await other.keyboard.up('a');
      await t.clickTile(page, castle, 'right');
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await t.count(page, '.morva-menu'), 0, 'a menu opened before the focus came back');
      assert.equal((await t.state(page)).keyHeld, 0, 'the key let go elsewhere counts as held');
      assert.deepEqual(errors, []);
    } finally {
      await other.close();
      await page.close();
    }
  });
});
