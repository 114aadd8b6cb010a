// A few thousand random actions on the page, during the human's turns and the opponents'
// rounds alike: clicks of either button anywhere, moves, drags, held keys, dialogs answered
// at random, games ended and started again. After every 50 actions (at the next moment no
// dialog is open) the screen as it was painted change by change must equal, pixel for pixel,
// the whole page repainted by a resize there and back. Afterwards the page must still paint
// and must have reported no error. MORVA_WEB_ACTIONS and MORVA_WEB_SEED change the run; the
// seed is fixed unless MORVA_WEB_SEED=clock asks for one from the time, and it is printed
// before the first action, so that a run that hangs or dies can be repeated too.
// MORVA_WEB_BROWSER=firefox plays it in Firefox (Chromium by default); MORVA_WEB_KEEP_GOING=1
// goes on after a screen that differs and reports them all at the end.
'use strict';
const assert = require('node:assert/strict');
const { after, before, it } = require('node:test');
const { start } = require('./serve.js');
const t = require('./support.js');
const { moneyTexts } = require('./money_texts.js');

const actions = Number(process.env.MORVA_WEB_ACTIONS || 3000);
const seedAsked = process.env.MORVA_WEB_SEED || '1';
const seed = seedAsked === 'clock' ? Date.now() % 1000000 : Number(seedAsked);
if (!Number.isSafeInteger(seed)) throw new Error(`MORVA_WEB_SEED is no whole number: ${seedAsked}`);
console.log(`# random actions: seed ${seed} (repeat with MORVA_WEB_SEED=${seed})`);
const keepGoing = !!process.env.MORVA_WEB_KEEP_GOING;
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
const engine = process.env.MORVA_WEB_BROWSER || 'chromium';
// Chromium through Playwright, or Firefox through Puppeteer, both as openGame takes them.
async function launch() {
  // MORVA_WEB_RATIO: device pixels per CSS pixel in Chromium, 1.25 unless it says otherwise:
  // tiles a pixel wider or narrower from column to column, each picture at several sizes.
  if (engine !== 'firefox') return t.launch(t.dist, { deviceScaleFactor: Number(process.env.MORVA_WEB_RATIO || 1.25) });
  const { server, url } = await start(t.dist);
  const firefox = await t.launchFirefox();
  return {
    context: { newPage: () => firefox.newPage() }, url,
    async close() {
      await firefox.close();
      server.close();
      server.closeAllConnections();
    },
  };
}
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function look(page) {
  return page.evaluate(() => {
    const m = Module.morva;
    const dialog = !m.dialog ? null : document.querySelector('.morva-menu') ? 'menu'
                 : document.querySelector('.morva-field') ? 'input' : 'question';
    return { dialog, ended: m.ended, s: m.ended ? null : m.describe(false) };
  });
}

/// "Start again" on the page that says the game has ended, and the new game it loads.
async function startAgain(page) {
  // The ended page still holds a game that takes no dialog: only the page loaded anew lacks
  // this mark, and the wait is for that one.
  await page.evaluate(() => { window.morvaEnded = true; });
  await t.clickElement(page, '#morva-ended button', 'Start again');
  for (;;) {
    try {
      await t.until(page, () => !window.morvaEnded, null, 'the page loaded anew');
      await t.waitForGame(page);
      return;
    } catch (e) {
      // The old page's scripts went away under the wait: the new one is coming.
      if (!/destroyed|navigat/i.test(e.message)) throw e;
    }
  }
}

/// Waits until the game has taken every queued event and waits for the next one, and the
/// browser has shown what it painted before that.
async function settle(page) {
  await t.until(page, () => Module.morva.queue.length === 0 && !!Module.morva.waiter, null,
                'a game waiting for input');
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

/// Gives the page w x h CSS pixels and waits until the game draws tiles of `tile` pixels.
async function resize(page, w, h, tile) {
  // Playwright's page (Chromium) or Puppeteer's (Firefox).
  if (page.setViewportSize) await page.setViewportSize({ width: w, height: h });
  else await page.setViewport({ width: w, height: h });
  await t.until(page, (x) => Math.abs(Module.morva.describe(false).grid[2] - x) < 0.01, tile,
                `tiles of ${tile} pixels at ${w} x ${h}`);
}

/// Where two screenshots differ: each differing board tile (or "panel", "margin") with its
/// largest difference in a colour channel, and the number of pixels that differ.
function differences(a, b, s) {
  const where = new Map();
  let pixels = 0;
  const [left, top, w, h] = s.grid;
  const rows = Math.ceil(s.tiles / s.rowLen), ratio = a.width / 1024;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const i = (y * a.width + x) * a.bpp;
      let most = 0;
      for (let k = 0; k < 3; k++) most = Math.max(most, Math.abs(a.pixels[i + k] - b.pixels[i + k]));
      if (!most) continue;
      pixels++;
      // The state's places are CSS pixels; the screenshot's, device pixels.
      const cx = x / ratio, cy = y / ratio;
      const col = Math.floor((cx - left) / w), row = Math.floor((cy - top) / h);
      const p = s.panel;
      const name = cx >= p[0] && cx < p[0] + p[2] && cy >= p[1] && cy < p[1] + p[3] ? 'panel'
                 : col >= 0 && col < s.rowLen && row >= 0 && row < rows ? `tile ${row * s.rowLen + col}`
                 : 'margin';
      where.set(name, Math.max(where.get(name) || 0, most));
    }
  }
  return { pixels, where: [...where].map(([k, v]) => `${k} (${v} levels)`) };
}

/// The screen as painted change by change against the whole page repainted: a resize to a
/// smaller page and back makes the game repaint everything at the scale it had. Answers null
/// when they are the same, or when the game changed meanwhile (a pause that ran on), in which
/// case there is nothing to compare; else a description of the differences.
async function repaintCheck(page) {
  await settle(page);
  const state = () => page.evaluate(() => JSON.stringify(Module.morva.describe(true)));
  const before = await state();
  const painted = t.decodePng(Buffer.from(await page.screenshot()));
  const s = JSON.parse(before);
  await resize(page, 1000, 768, s.grid[2] * 1000 / 1024);
  await resize(page, 1024, 768, s.grid[2]);
  await settle(page);
  const repainted = t.decodePng(Buffer.from(await page.screenshot()));
  if ((await state()) !== before) return { changed: true };
  const d = differences(painted, repainted, s);
  return d.pixels ? d : null;
}

it(`stays sound and paints what it holds through ${actions} random actions in ${engine} (seed ${seed})`, async () => {
  const rnd = generator(seed);
  const pick = (list) => list[Math.floor(rnd() * list.length)];
  const { page, errors } = await t.openGame(browser);
  const held = new Set();
  const counts = { round: 0, menu: 0, input: 0, question: 0, restart: 0, checks: 0, moved: 0 };
  let sinceRound = 0, due = 50;
  // The actions after which the screen differed (a long run goes on after the first).
  const differing = [];
  // The last actions, for the report of a failure.
  const last = [];
  const note = (n, what) => {
    last.push(`${n}: ${what}`);
    if (last.length > 40) last.shift();
  };
  const report = () => `seed ${seed}, the last actions:\n  ${last.join('\n  ')}`;
  // On the page: the panel may lie partly beyond its edge, and a browser may refuse a point
  // outside it.
  const onPage = (x, y) => [Math.max(0, Math.min(1023, Math.round(x))), Math.max(0, Math.min(767, Math.round(y)))];
  const click = (x0, y0, button = 'left') => {
    const [x, y] = onPage(x0, y0);
    note(done, `${button} click at ${x},${y}`);
    return page.mouse.click(x, y, { button });
  };
  let done = 0;
  try {
    for (let n = 0; n < actions; n++) {
      done = n;
      const { dialog, ended, s } = await look(page);
      if (ended) {
        counts.restart++;
        held.clear();
        note(n, 'Start again');
        await startAgain(page);
        continue;
      }
      if (dialog === 'menu') {
        counts.menu++;
        if (rnd() < 0.7) {
          const item = Math.floor(rnd() * 3);
          note(n, `menu item ${item}`);
          const r = await page.evaluate((k) => {
            const b = document.querySelectorAll('.morva-item')[k].getBoundingClientRect();
            return [b.x + b.width / 2, b.y + b.height / 2];
          }, item);
          await page.mouse.click(r[0], r[1]);
        } else if (rnd() < 0.5) {
          note(n, 'Escape on the menu');
          await page.keyboard.press('Escape');
        } else {
          await click(1000, 740);
        }
        continue;
      }
      if (dialog === 'input') {
        counts.input++;
        // Typed key by key; a long text is put in at once, as a paste would.
        const text = pick(texts);
        const enter = rnd() < 0.8;
        note(n, `"Change Money": ${JSON.stringify(text.slice(0, 40))}${text.length > 40 ? '...' : ''}, ${enter ? 'Enter' : 'Escape'}`);
        if (text.length > 1000) {
          if (page.keyboard.insertText) await page.keyboard.insertText(text);
          // Puppeteer sends one character at a time: the text goes into the field at once.
          else await page.evaluate((v) => { document.querySelector('.morva-field').value = v; }, text);
        }
        else await page.keyboard.type(text);
        await page.keyboard.press(enter ? 'Enter' : 'Escape');
        continue;
      }
      if (dialog === 'question') {
        counts.question++;
        const answer = rnd() < 0.85 ? 'Yes' : 'No';
        note(n, `answer ${answer}`);
        await t.clickElement(page, '.morva-button', answer);
        continue;
      }
      if (n >= due) {
        const d = await repaintCheck(page);
        due = n + 50;
        if (d && d.changed) {
          counts.moved++;
        } else {
          counts.checks++;
          if (d) {
            const what = `after ${n} actions the screen differs from a full repaint in ${d.pixels} ` +
                         `pixels: ${d.where.join(', ')}; ${report()}`;
            assert.ok(keepGoing, what);
            console.log(`# ${what}`);
            differing.push(n);
          }
        }
      }
      // A round lasts seconds: its actions come at a gentler pace, and the next "End Turn"
      // waits for a stretch of the human's turn, so that both get their share of the run.
      if (!s.enabled) {
        counts.round++;
        sinceRound = 0;
        await sleep(10);
      } else {
        sinceRound++;
      }
      const r = rnd();
      const x = Math.floor(rnd() * 1024), y = Math.floor(rnd() * 768);
      if (r < 0.35) {
        const button = rnd() < 0.75 ? 'left' : 'right';
        // Now and then twice at once, as a double click: the second may come while the first
        // one's pause is still running.
        const twice = rnd() < 0.15;
        await click(x, y, button);
        if (twice) await click(x, y, button);
      } else if (r < 0.55) {
        // A command label; "End Turn" now and then, the close label rarely.
        const shown = s.buttons.filter((b, i) => b.visible && i < 4 && (b.caption !== 'End Turn' || sinceRound > 250));
        const b = rnd() < 0.004 ? s.buttons[4] : shown.length ? pick(shown) : null;
        if (b) {
          const button = rnd() < 0.8 ? 'left' : 'right';
          const [bx, by] = onPage(b.rect[0] + b.rect[2] / 2, b.rect[1] + b.rect[3] / 2);
          note(n, `${button} click on "${b.caption}"`);
          await page.mouse.click(bx, by, { button });
        }
      } else if (r < 0.65) {
        note(n, `move to ${x},${y}`);
        await page.mouse.move(x, y);
      } else if (r < 0.75) {
        const key = pick(['a', 'Shift', '1', ' ', 'F2']);
        if (held.has(key)) {
          note(n, `key up ${JSON.stringify(key)}`);
          await page.keyboard.up(key);
          held.delete(key);
        } else {
          note(n, `key down ${JSON.stringify(key)}`);
          await page.keyboard.down(key);
          held.add(key);
        }
      } else if (r < 0.8) {
        // Drag the panel by its title bar, keeping it on the page.
        const to = [Math.floor(rnd() * 800), Math.floor(rnd() * 700)];
        note(n, `panel dragged to ${to}`);
        await t.dragPanel(page, to[0], to[1]);
      } else if (r < 0.84) {
        await click(s.panel[0] + 20, s.panel[1] + 110);
      } else if (r < 0.9) {
        // Press over one thing, let go over another; not on the title bar, whose drags are
        // the ones above that keep the panel within reach.
        const onBar = x >= s.panel[0] && x < s.panel[0] + s.panel[2] && y >= s.panel[1] && y < s.panel[1] + 17;
        const from = [x, onBar ? (y + 40) % 768 : y];
        const button = rnd() < 0.7 ? 'left' : 'right';
        const to = [Math.floor(rnd() * 1024), Math.floor(rnd() * 768)];
        note(n, `${button} drag from ${from} to ${to}`);
        await page.mouse.move(from[0], from[1]);
        await page.mouse.down({ button });
        await page.mouse.move(to[0], to[1], { steps: 2 });
        await page.mouse.up({ button });
      } else if (r < 0.93) {
        note(n, 'blur');
        await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      } else {
        const to = onPage(s.panel[0] + 240, s.panel[1] + 30 + Math.floor(rnd() * 80));
        note(n, `move to ${to}`);
        await page.mouse.move(to[0], to[1]);
      }
    }
    console.log(`# ${engine}, ${actions} actions, seed ${seed}: ${JSON.stringify(counts)}`);
    for (const key of held) await page.keyboard.up(key);
    // Let the game come back to the human's turn, answering what it asks.
    for (let i = 0; i < 1200; i++) {
      const { dialog, ended, s } = await look(page);
      if (ended) {
        await startAgain(page);
      } else if (dialog) {
        await page.keyboard.press('Escape');
      } else if (s.enabled) {
        break;
      }
      await sleep(50);
    }
    const s = await t.state(page);
    assert.ok(s.enabled, 'the game did not come back to the human');
    assert.equal(s.tiles, 33 * 26 + 1);
    // The page still paints: the panel drawn where it is dragged to.
    await t.dragPanel(page, 400, 300);
    const p = (await t.state(page)).panel;
    // Within a device pixel: at a ratio other than 1 the bar's place is rounded to one.
    assert.ok(Math.abs(p[0] - 400) < 1 && Math.abs(p[1] - 300) < 1, `the panel at ${p[0]},${p[1]}`);
    const shot = await t.screenshot(page);
    // In device pixels, from where the panel lies on them.
    const r = shot.width / 1024, at = (x, y) => t.hex(shot.at(Math.round(x * r), Math.round(y * r)));
    assert.equal(at(p[0], p[1] + 60), '#ffffff', 'the panel\'s left edge');
    assert.equal(at(p[0] + 150, p[1] + 8), '#000040', 'the title bar');
    assert.ok(counts.round > 0, `no action fell in an opponents' round: ${JSON.stringify(counts)}`);
    assert.ok(counts.checks > 0, `no repaint check: ${JSON.stringify(counts)}`);
    assert.deepEqual(differing, [], 'the actions after which the screen differed from a full repaint');
    assert.deepEqual(errors, [], 'errors in the page');
  } finally {
    await page.close();
  }
});
