// The browser build played in Debian's headless Chromium at 1024 x 768: the layout on the
// screen, a turn with training and the opponents' round, the hidden menu, the end of a game,
// and a random-input run.
'use strict';
const assert = require('node:assert/strict');
const { after, before, describe, it } = require('node:test');
const t = require('./support.js');

const { TintedCastle } = t;
const BarColour = 0x000040;

let browser;
before(async () => { browser = await t.launch(); });
after(async () => { await browser.close(); });

// Opens a game; `body` runs with its page; the page must report no error meanwhile.
const withGame = (body) => t.withGame(browser, body);

const { openMenu, chooseMenu, enemyCastles, killEnemyCastles } = t;

describe('the game in Chromium', () => {
  it('covers the page with 33 x 26 tiles and shows the panel at 8,40 in its colours', () => withGame(async (page) => {
    await t.checkLayout(page);
    // The pictures came through the temporary file, and none is left behind.
    const files = await page.evaluate(() => FS.readdir('/'));
    assert.ok(!files.includes('~temp.jpg'), `left behind: ${files}`);
    // The browser's own menu stays away from the game.
    const shown = await page.evaluate(() => document.getElementById('morva-canvas').dispatchEvent(
      new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 })));
    assert.equal(shown, false, 'the context menu was not suppressed');
  }));

  it('selects and describes the castle; Train, Soldier and a lit tile put a soldier beside it', () => withGame(async (page) => {
    let s = await t.state(page, true);
    assert.match(s.selectedText, new RegExp(`^Castle  \\(${s.selected}\\)\\r\\nPlayer 1\\r\\nMoney: \\d+\\r\\nHp: \\d+$`));
    assert.equal(s.pictures[s.selected], TintedCastle);
    assert.equal(s.owners[s.selected], 1);
    assert.deepEqual(s.buttons.filter((b) => b.visible).map((b) => b.caption), ['Train', 'End Turn', 'X']);
    const castle = s.selected;
    await t.uncover(page, castle);
    await t.clickCaption(page, 'Train');
    s = await t.state(page);
    assert.deepEqual(s.buttons.filter((b) => b.visible).map((b) => b.caption),
                     ['Soldier', 'Mage', 'Level Up', 'Cancel', 'X']);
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
    await t.placeOnLitTile(page);
  }));

  it('plays the opponents\' round in their colours with the window disabled, then "Your Turn"', () => withGame(async (page) => {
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
  }));

  it('opens the hidden menu from a held key and a right click; "Change Money" takes 500', () => withGame(async (page) => {
    const castle = (await t.state(page)).selected;
    await t.uncover(page, castle);
    await openMenu(page, castle);
    const items = await page.locator('.morva-item').allTextContents();
    assert.deepEqual(items, ['Kill', 'Change Money', 'Upgrade']);
    // The key is let go while the menu has the keyboard.
    await page.keyboard.up('a');
    await chooseMenu(page, 'Change Money');
    await page.locator('.morva-field').waitFor();
    assert.equal(await page.locator('.morva-title').textContent(), 'Change Money');
    assert.equal(await page.locator('.morva-prompt').textContent(),
                 'What would you like to change the ammount of money to?');
    await page.keyboard.type('500');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !Module.morva.dialog);
    let s = await t.state(page);
    assert.match(s.selectedText, /\r\nMoney: 500\r\n/);
    assert.equal(s.keyHeld, 0);
    // Escape cancels the input box: nothing changes, and the line says so.
    await openMenu(page, castle);
    await page.keyboard.up('a');
    await chooseMenu(page, 'Change Money');
    await page.locator('.morva-field').waitFor();
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !Module.morva.dialog);
    s = await t.state(page);
    assert.match(s.selectedText, /\r\nMoney: 500\r\n/);
    assert.equal(s.message, ' The money was not changed.');
    // Keys typed into the input box are the box's: the key held on the panel stays held.
    await openMenu(page, castle);
    await chooseMenu(page, 'Change Money');
    await page.locator('.morva-field').waitFor();
    await page.keyboard.type('7');
    await page.locator('.morva-button', { hasText: 'OK' }).click();
    await page.waitForFunction(() => !Module.morva.dialog);
    s = await t.state(page);
    assert.match(s.selectedText, /\r\nMoney: 7\r\n/);
    assert.equal(s.keyHeld, -1);
    await page.keyboard.up('a');
    await page.waitForFunction(() => Module.morva.describe(false).keyHeld === 0);
    // A key let go while the menu is open, the menu then closed by a click beside it (no key
    // comes up after it): the key comes up on the panel once the menu has closed.
    await openMenu(page, castle);
    await page.keyboard.up('a');
    await page.mouse.click(1000, 740);
    await page.waitForFunction(() => !Module.morva.dialog);
    await page.waitForFunction(() => Module.morva.describe(false).keyHeld === 0, null,
                               { timeout: 5000 });
    // A right click with no key held opens no menu: after a lost focus no key counts as held.
    await page.keyboard.down('a');
    assert.equal((await t.state(page)).keyHeld, -1);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForFunction(() => Module.morva.describe(false).keyHeld === 0);
    await t.clickTile(page, castle, 'right');
    assert.equal(await page.locator('.morva-menu').count(), 0);
    await page.keyboard.up('a');
  }));

  it('closes the hidden menu on Escape without a choice: the castle stays', () => withGame(async (page) => {
    const before = await t.state(page, true);
    const castle = before.selected;
    await t.uncover(page, castle);
    await openMenu(page, castle);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !Module.morva.dialog);
    await page.keyboard.up('a');
    await page.waitForFunction(() => Module.morva.describe(false).keyHeld === 0);
    const s = await t.state(page, true);
    assert.equal(s.pictures[castle], before.pictures[castle], 'the castle\'s picture');
    assert.equal(s.owners[castle], 1, 'the castle\'s owner');
    assert.match(s.selectedText, /^Castle /);
  }));

  it('draws no hidden command label: the panel shows its background where one lies', () => withGame(async (page) => {
    const castle = (await t.state(page)).selected;
    await t.uncover(page, castle);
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
  }));

  it('keeps a fatal report\'s message when the game then ends', async () => {
    const { page, errors } = await t.openGame(browser);
    try {
      // The temporary picture file cannot be deleted: the game cannot go on.
      await page.evaluate(() => { FS.unlink = () => { throw new FS.ErrnoError(2); }; });
      await t.uncover(page, (await t.state(page)).selected);
      await t.clickCaption(page, 'Train');
      await t.clickCaption(page, 'Soldier');
      await page.locator('#morva-ended').waitFor();
      assert.equal(await page.locator('#morva-ended h1').textContent(), 'The game cannot go on');
      assert.match(await page.locator('#morva-ended .morva-detail').textContent(),
                   /cannot delete the temporary picture file/);
      assert.equal(await page.locator('#morva-ended').count(), 1);
      assert.equal((await t.state(page)).ended, true);
      // The report may reach the console too, as the game's own line.
      assert.ok(errors.every((e) => /^morva: cannot delete/.test(e)), `errors: ${errors}`);
    } finally {
      await page.close();
    }
  });

  it('asks "Morva Query" at the end: Yes starts a new game, Escape (No) ends it', () => withGame(async (page) => {
    await killEnemyCastles(page);
    assert.equal(await page.locator('.morva-title').textContent(), 'Morva Query');
    assert.equal(await page.locator('.morva-prompt').textContent(), 'You won! Would you like to play again?');
    await page.locator('.morva-button', { hasText: 'Yes' }).click();
    await page.waitForFunction(() => !Module.morva.dialog);
    const s = await t.state(page, true);
    assert.equal(s.ended, false);
    assert.equal(s.panelColour, t.Human);
    assert.match(s.selectedText, /^Castle /);
    assert.ok((await enemyCastles(page)).length >= 3, 'the new game has its opponents');
    await killEnemyCastles(page);
    await page.keyboard.press('Escape');
    await page.locator('#morva-ended').waitFor();
    assert.equal(await page.locator('#morva-ended h1').textContent(), 'The game has ended');
    assert.equal(await page.locator('#morva-canvas').isVisible(), false);
    await page.locator('#morva-ended button', { hasText: 'Start again' }).click();
    await t.waitForGame(page);
    assert.equal((await t.state(page)).ended, false);
  }));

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

  it('ends the game at the close label "X"', () => withGame(async (page) => {
    const s = await t.state(page);
    const x = s.buttons[4];
    assert.equal(x.caption, 'X');
    await page.mouse.click(x.rect[0] + 8, x.rect[1] + 7);
    await page.locator('#morva-ended').waitFor();
    assert.equal((await t.state(page)).ended, true);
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
    await killEnemyCastles(page);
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
      assert.deepEqual(errors, []);
    } finally {
      await other.close();
      await page.close();
    }
  });
});
