// The browser build at window sizes other than the one it started at: the board scaled to fit,
// every tile shown where the game says and clickable there, a finger as the left button on a
// touch screen, and new games started after the window changed size.
'use strict';
const assert = require('node:assert/strict');
const { after, before, describe, it } = require('node:test');
const t = require('./support.js');

const { LitLand, Soldier1, TintedSoldier1 } = t;
const Coasts = [121, 122, 123, 124];
const First = { w: 1024, h: 768 };

// ---------------------------------------------------------------------------------------------
// The window as laid out, scaled onto the page.

/// Where the window laid out for `layout` (CSS pixels) shows on a page of w x h: scaled to fit,
/// its aspect kept, centred on whole pixels.
function screenRect(layout, w, h) {
  const fit = Math.min(w / layout.w, h / layout.h);
  return {
    fit, w: layout.w * fit, h: layout.h * fit,
    x: Math.floor((w - layout.w * fit) / 2), y: Math.floor((h - layout.h * fit) / 2),
  };
}

/// The board the game builds for a window of w x h: as many 30-pixel columns as fit after the
/// 8-pixel margin with room to spare, rows down to the bottom edge, and one tile alone below.
function boardFor(w, h) {
  const rowLen = Math.ceil((w - 38) / 30), rows = Math.ceil(h / 30);
  return { rowLen, rows, tiles: rowLen * rows + 1 };
}

/// Gives the page w x h and waits until the game draws at the scale that fits it.
async function resize(page, layout, w, h) {
  await page.setViewportSize({ width: w, height: h });
  const tile = 30 * screenRect(layout, w, h).fit;
  await t.until(page, (x) => Math.abs(Module.morva.describe(false).grid[2] - x) < 0.01, tile,
                `tiles of ${tile} pixels at ${w} x ${h}`);
  // The game paints before it waits for the next event; the browser shows it a frame later.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// A tile's picture compared by four mean colours, of the quarters of its middle (0.1 to 0.9 of
// its width and height), each against the same quarter of the picture's own pixels sampled
// nearest-neighbour at the tile's size: what stays is some units of rounding, where two
// pictures differ by tens.
const Quarters = [[0.1, 0.1], [0.5, 0.1], [0.1, 0.5], [0.5, 0.5]];

/// The mean colours [r, g, b] of the quarters of tile rectangle `r`, each pixel's colour given
/// by `colourAt(x, y)`; null for a quarter that is not whole inside `clip`.
function quarters(r, clip, colourAt) {
  return Quarters.map(([fx, fy]) => {
    const x0 = Math.ceil(r.x + fx * r.w), x1 = Math.floor(r.x + (fx + 0.4) * r.w);
    const y0 = Math.ceil(r.y + fy * r.h), y1 = Math.floor(r.y + (fy + 0.4) * r.h);
    if (x1 <= x0 || y1 <= y0 || x0 < clip.x || y0 < clip.y || x1 > clip.x + clip.w ||
        y1 > clip.y + clip.h)
      return null;
    const sum = [0, 0, 0];
    for (let y = y0; y < y1; y++)
      for (let x = x0; x < x1; x++) {
        const c = colourAt(x, y);
        sum[0] += c >> 16;
        sum[1] += (c >> 8) & 0xff;
        sum[2] += c & 0xff;
      }
    const n = (x1 - x0) * (y1 - y0);
    return sum.map((v) => v / n);
  });
}

/// The whole pixels tile rectangle `r` is drawn on: each edge rounded to the nearest.
function drawn(r) {
  const x = Math.floor(r.x + 0.5), y = Math.floor(r.y + 0.5);
  return { x, y, w: Math.floor(r.x + r.w + 0.5) - x, h: Math.floor(r.y + r.h + 0.5) - y };
}

function nearPanel(s, r) {
  const p = t.panelRect(s);
  return t.overlaps(r, { x: p.x - 2, y: p.y - 2, w: p.w + 4, h: p.h + 4 });
}

/// The game's renderings of each picture at each size drawn so far, from the page's drawable
/// copies, by "resource width height"; answers for each the colour at a fraction (u, v) of its
/// width and height.
async function pictureLooks(page) {
  const copies = await page.evaluate(() => Object.entries(MorvaPage.bySource).map(([key, c]) =>
    [key, c.width, c.height, Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data)]));
  const looks = new Map();
  for (const [key, w, h, rgba] of copies)
    looks.set(key, (u, v) => {
      const i = 4 * (Math.floor(v * h) * w + Math.floor(u * w));
      return (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
    });
  assert.ok(looks.size >= 5, `only ${looks.size} pictures in the page`);
  return looks;
}

// A quarter's mean may differ this much in a colour channel from the picture's own: the
// browser's sampling and ours part at a row or column of the picture here and there (up to a
// dozen units at tiles of 14 to 20 pixels).
const Tolerance = 16;

/// At a page of w x h showing the window laid out for `layout`: every tile in the page, its
/// picture where the game puts it, the margins in the form's blue, the tile alone below the
/// screen never shown; a click on each corner tile of the board selects it, and one on the
/// lone tile or in a margin selects nothing.
async function checkFit(page, layout, looks, w, h) {
  const sc = screenRect(layout, w, h), at = `at ${w} x ${h}`;
  // The renderings at the sizes of this page: every tile shows the one of its size.
  looks = await pictureLooks(page);
  const s = await t.state(page, true);
  const near = (a, b) => Math.abs(a - b) < 0.01;
  assert.ok(near(s.grid[0], sc.x + 8 * sc.fit) && near(s.grid[1], sc.y) &&
            near(s.grid[2], 30 * sc.fit) && near(s.grid[3], 30 * sc.fit),
            `the board ${at}: ${s.grid}, the screen ${JSON.stringify(sc)}`);
  assert.ok(sc.x >= 0 && sc.y >= 0 && sc.x + sc.w <= w + 0.5 && sc.y + sc.h <= h + 0.5,
            `the screen leaves the page ${at}`);
  const last = s.tiles - 1, rows = last / s.rowLen, bottom = sc.y + sc.h;
  assert.ok(Number.isInteger(rows), `${s.tiles} tiles in rows of ${s.rowLen}`);
  // Every tile of the full rows inside the screen; the last row is cut by the screen's bottom
  // edge as at the first size, and still shows more than half of its height.
  const outside = [];
  for (let i = 0; i < last; i++) {
    const r = t.tileRect(s, i);
    if (r.x < sc.x - 0.5 || r.x + r.w > sc.x + sc.w + 0.5 || r.y < sc.y - 0.5 ||
        Math.min(r.y + r.h, bottom) - r.y < r.h / 2)
      outside.push(i);
  }
  assert.deepEqual(outside, [], `tiles not on the screen ${at}`);
  const lone = t.tileRect(s, last);
  assert.ok(lone.y >= bottom - 0.5, `the lone tile at ${lone.y}, the screen ends at ${bottom}`);

  const shot = await t.screenshot(page);
  assert.equal(shot.width, w);
  assert.equal(shot.height, h);
  // The margins, the lone tile's place among them, all in the form's blue; a pixel of
  // rounding at the screen's edges.
  const wrong = [];
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      if (x >= sc.x - 1 && x < sc.x + sc.w + 1 && y >= sc.y - 1 && y < bottom + 1) continue;
      if (shot.at(x, y) !== t.Human && wrong.length < 10) wrong.push(`${x},${y} ${t.hex(shot.at(x, y))}`);
    }
  assert.deepEqual(wrong, [], `margins not in the form's blue ${at}`);
  // Each tile away from the panel shows its picture as at the first size.
  const differ = [];
  let away = 0, checked = 0;
  for (let i = 0; i < last; i++) {
    const r = drawn(t.tileRect(s, i)), look = looks.get(`${s.pictures[i]} ${r.w} ${r.h}`);
    if (nearPanel(s, r)) continue;
    ++away;
    if (!look) continue;
    const want = quarters(r, sc, (x, y) => look((x + 0.5 - r.x) / r.w, (y + 0.5 - r.y) / r.h));
    quarters(r, sc, shot.at).forEach((m, k) => {
      if (!m) return;
      const d = Math.max(...m.map((v, c) => Math.abs(v - want[k][c])));
      if (d > Tolerance && differ.length < 10) differ.push(`tile ${i} quarter ${k} off by ${d.toFixed(0)}`);
    });
    ++checked;
  }
  assert.deepEqual(differ, [], `tiles that do not show their picture ${at}`);
  assert.ok(checked >= 0.9 * away, `only ${checked} of the ${away} tiles away from the panel compared ${at}`);

  // A click in the middle of what shows of a corner tile selects it.
  const shown = (r) => ({ x: r.x + r.w / 2, y: r.y + (Math.min(r.y + r.h, bottom) - r.y) / 2 });
  for (const i of [0, s.rowLen - 1, last - s.rowLen, last - 1]) {
    const c = shown(t.tileRect(s, i));
    await page.mouse.click(c.x, c.y);
    // The panel describes water, land and pieces; a coast is selected without a word (the
    // description stays the last tile's), as it always was.
    const coast = Coasts.includes(s.pictures[i]);
    await t.until(page, ({ i, coast }) => {
      const d = Module.morva.describe(false);
      return d.selected === i && d.enabled && (coast || d.selectedText.includes(`  (${i})`));
    }, { i, coast }, `tile ${i} selected${coast ? '' : ' and described'} ${at}`);
  }
  // Below the screen, where the lone tile and the rest of the last row lie in twips, a click
  // is the margin's: nothing is selected.
  const misses = [[lone.x + lone.w / 2, lone.y + lone.h / 2],
                  [t.tileRect(s, last - 3).x + 10, bottom + 3]];
  for (const [x, y] of misses.filter(([x, y]) => y < h)) {
    await page.mouse.click(x, y);
    await new Promise((r) => setTimeout(r, 200));
    const now = await t.state(page);
    assert.equal(now.selected, last - 1, `a click at ${x},${y} below the screen ${at}: "${now.selectedText}"`);
  }
}

const withGame = t.withGame;

describe('the game as the window changes size', () => {
  let browser;
  before(async () => { browser = await t.launch(); });
  after(async () => { await browser.close(); });

  it('shows every tile, its picture and the margins, and takes clicks, growing and shrinking', () => withGame(browser, async (page) => {
    const looks = await pictureLooks(page);
    const steps = [[1024, 768], [1600, 1000], [1920, 1200], [700, 500], [480, 360], [600, 1000], [1024, 768]];
    for (const [w, h] of steps) {
      await resize(page, First, w, h);
      await checkFit(page, First, looks, w, h);
    }
    const s = await t.state(page);
    assert.deepEqual([s.rowLen, s.tiles], [33, 33 * 26 + 1], 'the board built once');
    assert.deepEqual(s.panel, [8, 40, 281, 121], 'the panel back where it was laid out');
  }));

  it('keeps each caption centred on its label at every size', () => withGame(browser, async (page) => {
    // "End Turn": its label is 97 pixels wide at the first size (the panel cuts its right
    // end off), and its caption is centred on the whole label. The text is measured again
    // at every size: a width kept from another size puts the caption off centre.
    for (const [w, h] of [[1024, 768], [1600, 1000], [700, 500], [1920, 1200], [1024, 768]]) {
      await resize(page, First, w, h);
      await page.mouse.move(w - 1, h - 1); // no hover band
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const sc = screenRect(First, w, h), at = `at ${w} x ${h}`;
      const b = (await t.state(page)).buttons[3];
      assert.equal(b.caption, 'End Turn');
      const shot = await t.screenshot(page);
      // The caption's pixels: near white, away from the white rule at the label's left edge.
      let x0 = Infinity, x1 = -Infinity;
      const left = Math.ceil(b.rect[0] + 3 * sc.fit), right = Math.floor(b.rect[0] + b.rect[2]) - 1;
      for (let y = Math.ceil(b.rect[1]) + 1; y < Math.floor(b.rect[1] + b.rect[3]) - 1; y++)
        for (let x = left; x < right; x++) {
          const c = shot.at(x, y);
          if ((c >> 16) > 160 && ((c >> 8) & 0xff) > 160 && (c & 0xff) > 160) {
            x0 = Math.min(x0, x);
            x1 = Math.max(x1, x);
          }
        }
      assert.ok(x1 > x0, `no caption on "End Turn" ${at}`);
      const want = b.rect[0] + 97 * sc.fit / 2, got = (x0 + x1 + 1) / 2;
      assert.ok(Math.abs(got - want) <= 2,
                `the caption's middle at ${got}, the label's at ${want.toFixed(1)} ${at}`);
    }
  }));

  it('Yes at the end after a resize starts a new game on the same board, drawn to fit the window then', () => withGame(browser, async (page) => {
    const looks = await pictureLooks(page);
    await resize(page, First, 1600, 1000);
    await t.killEnemyCastles(page);
    // The window changes size while the question is open; the game hears of it afterwards.
    await page.setViewportSize({ width: 700, height: 500 });
    await t.clickElement(page, '.morva-button', 'Yes');
    await t.until(page, () => !Module.morva.dialog, null, 'the question answered');
    await resize(page, First, 700, 500);
    const s = await t.state(page);
    assert.equal(s.ended, false);
    assert.deepEqual([s.rowLen, s.tiles], [33, 33 * 26 + 1], 'the same board');
    assert.match(s.selectedText, /^Castle /);
    assert.ok((await t.enemyCastles(page)).length >= 3, 'the new game has its opponents');
    await checkFit(page, First, looks, 700, 500);
  }));

  it('"Start again" after a resize starts a program with a board built for the window then', () => withGame(browser, async (page) => {
    const looks = await pictureLooks(page);
    await resize(page, First, 700, 500);
    const x = (await t.state(page)).buttons[4];
    assert.equal(x.caption, 'X');
    await page.mouse.click(x.rect[0] + x.rect[2] / 2, x.rect[1] + x.rect[3] / 2);
    await page.locator('#morva-ended').waitFor();
    await page.setViewportSize({ width: 480, height: 360 });
    await t.startAgain(page);
    const s = await t.state(page);
    const board = boardFor(480, 360);
    assert.deepEqual([s.rowLen, s.tiles], [board.rowLen, board.tiles], 'a board for 480 x 360');
    assert.deepEqual(s.grid, [8, 0, 30, 30], 'drawn as laid out');
    const layout = { w: 480, h: 360 };
    await checkFit(page, layout, looks, 480, 360);
    // That board, too, scales to fit a page that then grows.
    await resize(page, layout, 1024, 768);
    await checkFit(page, layout, looks, 1024, 768);
  }));
});

/// Touches as the screen reports them: fingers(type, [[x, y], ...]), one point a finger.
function touches(cdp) {
  return (type, points) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
}

/// Two fingers spread apart around (x, y) as to zoom, then one swipes up and sideways from
/// below it; the page neither scrolls nor zooms.
async function pinchAndSwipe(page, fingers, x, y) {
  await fingers('touchStart', [[x - 20, y], [x + 20, y]]);
  for (let k = 1; k <= 8; k++) await fingers('touchMove', [[x - 20 - 15 * k, y - 5 * k], [x + 20 + 15 * k, y + 5 * k]]);
  await fingers('touchEnd', []);
  await fingers('touchStart', [[x, y + 100]]);
  for (let k = 1; k <= 8; k++) await fingers('touchMove', [[x - 20 * k, y + 100 - 25 * k]]);
  // The finger rests before it lifts: a swipe that flings would take the next tap to stop
  // the fling, as browsers do.
  await new Promise((r) => setTimeout(r, 150));
  await fingers('touchMove', [[x - 160, y - 100]]);
  await fingers('touchEnd', []);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const view = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale,
                                          visualViewport.offsetLeft, visualViewport.offsetTop]);
  assert.deepEqual(view, [0, 0, 1, 0, 0], 'scroll x and y, zoom, the visual viewport\'s offset');
}

describe('the game on a touch screen', () => {
  let browser;
  // A phone's browser: touch events, and a page it would zoom and scroll where the page lets it.
  before(async () => { browser = await t.launch(t.dist, { hasTouch: true, isMobile: true }); });
  after(async () => { await browser.close(); });

  it('trains a soldier with taps, drags the panel with a finger, and neither scrolls nor zooms', () => withGame(browser, async (page) => {
    await resize(page, First, 700, 500);
    const sc = screenRect(First, 700, 500);
    const cdp = await page.context().newCDPSession(page);
    const fingers = touches(cdp);
    // A finger on the title bar drags the panel into a corner of the screen away from the castle.
    let s = await t.state(page);
    const castle = s.selected, c = t.tileRect(s, castle);
    const around = { x: c.x - c.w, y: c.y - c.h, w: 3 * c.w, h: 3 * c.h };
    const [pw, ph] = [s.panel[2], s.panel[3]];
    const to = [[sc.x + 4, sc.y + 4], [sc.x + sc.w - pw - 4, sc.y + 4], [sc.x + 4, sc.y + sc.h - ph - 4],
                [sc.x + sc.w - pw - 4, sc.y + sc.h - ph - 4]]
      .map(([x, y]) => [Math.round(x), Math.round(y)])
      .filter(([x, y]) => !t.overlaps(around, { x, y, w: pw, h: ph }))
      .sort((a, b) => Math.hypot(b[0] - s.panel[0], b[1] - s.panel[1]) - Math.hypot(a[0] - s.panel[0], a[1] - s.panel[1]))[0];
    const from = [s.panel[0] + Math.floor(pw / 3), s.panel[1] + 4];
    const travel = [to[0] - s.panel[0], to[1] - s.panel[1]];
    await fingers('touchStart', [from]);
    for (let k = 1; k <= 5; k++)
      await fingers('touchMove', [[from[0] + (travel[0] * k) / 5, from[1] + (travel[1] * k) / 5]]);
    await fingers('touchEnd', []);
    await t.until(page, (p) => Module.morva.describe(false).panel[0] !== p, s.panel[0], 'the panel dragged');
    const moved = (await t.state(page)).panel;
    assert.ok(Math.abs(moved[0] - to[0]) <= 1 && Math.abs(moved[1] - to[1]) <= 1,
              `the panel at ${moved}, dragged from ${s.panel} by ${travel}`);
    // Taps: the castle, "Train", "Soldier", then a lit tile beside the castle.
    const tap = async (r) => page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
    const caption = async (text) => {
      const b = (await t.state(page)).buttons.find((x) => x.caption === text && x.visible && x.enabled);
      assert.ok(b, `no command "${text}"`);
      await tap({ x: b.rect[0], y: b.rect[1], w: b.rect[2], h: b.rect[3] });
    };
    await tap(c);
    await t.until(page, () => /^Castle /.test(Module.morva.describe(false).selectedText), null, 'the castle described');
    await caption('Train');
    await t.until(page, () => Module.morva.describe(false).buttons[0].caption === 'Soldier', null, '"Soldier" shown');
    await caption('Soldier');
    await t.until(page, (x) => Module.morva.describe(true).pictures.includes(x), LitLand, 'the lit reach');
    s = await t.state(page, true);
    const lit = s.pictures.findIndex((p) => p === LitLand);
    await tap(t.tileRect(s, lit));
    await t.until(page, (i) => Module.morva.describe(true).owners[i] === 1, lit, 'a soldier on the lit tile');
    s = await t.state(page, true);
    assert.ok([Soldier1, TintedSoldier1].includes(s.pictures[lit]), `picture ${s.pictures[lit]} on tile ${lit}`);

    // Two fingers spread apart as to zoom, then one swipes up and sideways: the page stays put.
    await pinchAndSwipe(page, fingers, Math.round(sc.x + sc.w / 2), Math.round(sc.y + sc.h / 2));
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('morva-canvas')).touchAction), 'none');
    await cdp.detach();
  }));

  it('neither zooms nor scrolls under the end question; a tap answers it', () => withGame(browser, async (page) => {
    await t.killEnemyCastles(page);
    const cdp = await page.context().newCDPSession(page);
    // Beside the question's box, on the overlay that covers the game.
    const box = await page.evaluate(() => {
      const r = document.querySelector('.morva-box').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    await pinchAndSwipe(page, touches(cdp), Math.round(box.x + box.w / 2), Math.round(box.y / 2));
    const yes = await page.evaluate(() => {
      const r = [...document.querySelectorAll('.morva-button')].find((b) => b.textContent === 'Yes').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.touchscreen.tap(yes.x, yes.y);
    await t.until(page, () => !Module.morva.dialog, null, 'the question answered');
    const s = await t.state(page);
    assert.equal(s.ended, false);
    assert.match(s.selectedText, /^Castle /);
    await cdp.detach();
  }));
});
