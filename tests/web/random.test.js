// A few thousand random actions on the page, during the human's turns and the opponents'
// rounds alike: clicks of either button anywhere, moves, drags, held keys, dialogs answered
// at random, games ended and started again. Afterwards the page must still paint and must
// have reported no error. MORVA_WEB_ACTIONS and MORVA_WEB_SEED change the run; the seed is
// fixed unless MORVA_WEB_SEED=clock asks for one from the time, and it is printed before the
// first action, so that a run that hangs or dies can be repeated too.
'use strict';
const assert = require('node:assert/strict');
const { after, before, it } = require('node:test');
const t = require('./support.js');
const { moneyTexts } = require('./money_texts.js');

const actions = Number(process.env.MORVA_WEB_ACTIONS || 3000);
const seedAsked = process.env.MORVA_WEB_SEED || '1';
const seed = seedAsked === 'clock' ? Date.now() % 1000000 : Number(seedAsked);
if (!Number.isSafeInteger(seed)) throw new Error(`MORVA_WEB_SEED is no whole number: ${seedAsked}`);
console.log(`# random actions: seed ${seed} (repeat with MORVA_WEB_SEED=${seed})`);
const texts = moneyTexts();

// mulberry32: a small seedable generator, so that a failing run can be repeated.
function generator(s) {
  return () => {
    s = (s + 0x6d2b79f5) | 0;
    let x = Math.imul(s ^ (s >>> 15), 1 | s);
    x = (x + Math.imul(x ^ (x >>> 7), 61 | x)) ^ x;
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
}

let browser;
before(async () => { browser = await t.launch(); });
after(async () => { await browser.close(); });

function look(page) {
  return page.evaluate(() => {
    const m = Module.morva;
    const dialog = !m.dialog ? null : document.querySelector('.morva-menu') ? 'menu'
                 : document.querySelector('.morva-field') ? 'input' : 'question';
    return { dialog, ended: m.ended, s: m.ended ? null : m.describe(false) };
  });
}

it(`stays sound through ${actions} random actions (seed ${seed})`, async () => {
  const rnd = generator(seed);
  const pick = (list) => list[Math.floor(rnd() * list.length)];
  const { page, errors } = await t.openGame(browser);
  const held = new Set();
  const counts = { round: 0, menu: 0, input: 0, question: 0, restart: 0 };
  let sinceRound = 0;
  try {
    for (let n = 0; n < actions; n++) {
      const { dialog, ended, s } = await look(page);
      if (ended) {
        counts.restart++;
        held.clear();
        await page.locator('#morva-ended button').click();
        await t.waitForGame(page);
        continue;
      }
      if (dialog === 'menu') {
        counts.menu++;
        if (rnd() < 0.7) await page.locator('.morva-item').nth(Math.floor(rnd() * 3)).click();
        else if (rnd() < 0.5) await page.keyboard.press('Escape');
        else await page.mouse.click(1000, 740);
        continue;
      }
      if (dialog === 'input') {
        counts.input++;
        // Typed key by key; a long text is put in at once, as a paste would.
        const text = pick(texts);
        if (text.length > 1000) await page.keyboard.insertText(text);
        else await page.keyboard.type(text);
        await page.keyboard.press(rnd() < 0.8 ? 'Enter' : 'Escape');
        continue;
      }
      if (dialog === 'question') {
        counts.question++;
        await page.locator('.morva-button', { hasText: rnd() < 0.85 ? 'Yes' : 'No' }).click();
        continue;
      }
      // A round lasts seconds: its actions come at a gentler pace, and the next "End Turn"
      // waits for a stretch of the human's turn, so that both get their share of the run.
      if (!s.enabled) {
        counts.round++;
        sinceRound = 0;
        await page.waitForTimeout(10);
      } else {
        sinceRound++;
      }
      const r = rnd();
      const x = Math.floor(rnd() * 1024), y = Math.floor(rnd() * 768);
      if (r < 0.35) {
        await page.mouse.click(x, y, { button: rnd() < 0.75 ? 'left' : 'right' });
      } else if (r < 0.55) {
        // A command label; "End Turn" now and then, the close label rarely.
        const shown = s.buttons.filter((b, i) => b.visible && i < 4 && (b.caption !== 'End Turn' || sinceRound > 250));
        const b = rnd() < 0.004 ? s.buttons[4] : shown.length ? pick(shown) : null;
        if (b) await page.mouse.click(b.rect[0] + b.rect[2] / 2, b.rect[1] + b.rect[3] / 2,
                                      { button: rnd() < 0.8 ? 'left' : 'right' });
      } else if (r < 0.65) {
        await page.mouse.move(x, y);
      } else if (r < 0.75) {
        const key = pick(['a', 'Shift', '1', ' ', 'F2']);
        if (held.has(key)) {
          await page.keyboard.up(key);
          held.delete(key);
        } else {
          await page.keyboard.down(key);
          held.add(key);
        }
      } else if (r < 0.8) {
        // Drag the panel by its title bar, keeping it on the page.
        await t.dragPanel(page, Math.floor(rnd() * 800), Math.floor(rnd() * 700));
      } else if (r < 0.84) {
        await page.mouse.click(s.panel[0] + 20, s.panel[1] + 110);
      } else if (r < 0.9) {
        // Press over one thing, let go over another; not on the title bar, whose drags are
        // the ones above that keep the panel within reach.
        const onBar = x >= s.panel[0] && x < s.panel[0] + s.panel[2] && y >= s.panel[1] && y < s.panel[1] + 17;
        await page.mouse.move(x, onBar ? (y + 40) % 768 : y);
        const button = rnd() < 0.7 ? 'left' : 'right';
        await page.mouse.down({ button });
        await page.mouse.move(Math.floor(rnd() * 1024), Math.floor(rnd() * 768), { steps: 2 });
        await page.mouse.up({ button });
      } else if (r < 0.93) {
        await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      } else {
        await page.mouse.move(s.panel[0] + 240, s.panel[1] + 30 + Math.floor(rnd() * 80));
      }
    }
    for (const key of held) await page.keyboard.up(key);
    // Let the game come back to the human's turn, answering what it asks.
    for (let i = 0; i < 1200; i++) {
      const { dialog, ended, s } = await look(page);
      if (ended) {
        await page.locator('#morva-ended button').click();
        await t.waitForGame(page);
      } else if (dialog) {
        await page.keyboard.press('Escape');
      } else if (s.enabled) {
        break;
      }
      await page.waitForTimeout(50);
    }
    const s = await t.state(page);
    assert.ok(s.enabled, 'the game did not come back to the human');
    assert.equal(s.tiles, 33 * 26 + 1);
    // The page still paints: the panel drawn where it is dragged to.
    await t.dragPanel(page, 400, 300);
    const p = (await t.state(page)).panel;
    assert.deepEqual([p[0], p[1]], [400, 300]);
    const shot = await t.screenshot(page);
    assert.equal(t.hex(shot.at(400, 360)), '#ffffff', 'the panel\'s left edge');
    assert.equal(t.hex(shot.at(550, 308)), '#000040', 'the title bar');
    assert.ok(counts.round > 0, `no action fell in an opponents' round: ${JSON.stringify(counts)}`);
    console.log(`# ${actions} actions, seed ${seed}: ${JSON.stringify(counts)}`);
    assert.deepEqual(errors, [], 'errors in the page');
  } finally {
    await page.close();
  }
});
