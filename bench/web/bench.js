// The browser's rows of ./bench.sh, measured in Debian's headless Chromium: start-up to the
// first painted frame against a bare page (the site, and the one-file page from file://), the
// download size, and the page's processor use while idle and during an opponents' round.
// Prints ROW|id|what|measured|target|PASS/MISS and INFO|id|text lines.
// Usage: node bench/web/bench.js DIST
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const root = path.join(__dirname, '../..');
const t = require(path.join(root, 'tests/web/support.js'));
const { start } = require(path.join(root, 'tests/web/serve.js'));
const { pathToFileURL } = require('node:url');
// The start-up marks, put into the game's pages from outside: the page carries none.
const marks = { path: path.join(__dirname, 'marks.js') };

const dist = path.resolve(process.argv[2] || path.join(root, 'dist/web'));
const runs = Number(process.env.MORVA_WEB_BENCH_RUNS || 15);
const launches = Number(process.env.MORVA_WEB_BENCH_LAUNCHES || 5);

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const row = (id, what, measured, target, ok) =>
  console.log(`ROW|${id}|${what}|${measured}|${target}|${ok === null ? '-' : ok ? 'PASS' : 'MISS'}`);
const info = (id, text) => console.log(`INFO|${id}|${text}`);

// Milliseconds from the start of the navigation to the page's first painted frame, in a new
// page with the browser's cache off (as on a first visit); `onMarks`, if given, takes the
// page's start-up marks by name.
async function firstFrame(browser, url, mark, onMarks) {
  const page = await browser.context.newPage();
  await page.addInitScript(marks);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.goto(url);
  await page.waitForFunction((m) => performance.getEntriesByName(m).length > 0, mark, { polling: 5 });
  const ms = await page.evaluate((m) => performance.getEntriesByName(m)[0].startTime, mark);
  if (onMarks)
    onMarks(await page.evaluate(() => Object.fromEntries(
      performance.getEntriesByType('mark').map((e) => [e.name, e.startTime]))));
  await cdp.detach();
  await page.close();
  return ms;
}

// Milliseconds from the start of a new browser (fresh profile) to the page's first frame.
async function launchToFrame(url, mark) {
  const t0 = Date.now();
  const b = await t.launch(dist);
  try {
    const page = await b.context.newPage();
    await page.addInitScript(marks);
    await page.goto(url);
    await page.waitForFunction((m) => performance.getEntriesByName(m).length > 0, mark, { polling: 5 });
    const at = await page.evaluate((m) => performance.timeOrigin + performance.getEntriesByName(m)[0].startTime, mark);
    return at - t0;
  } finally {
    await b.close();
  }
}

// The page's main-thread busy time in seconds (all its tasks: script, layout, painting).
async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

async function main() {
  const browser = await t.launch(dist);
  const bare = await start(__dirname);
  try {
    // 1. Start-up, the game and the bare page alternating; beside them the page that plays
    // from a file and the bare page, both opened as file://.
    const single = pathToFileURL(path.join(dist, '..', 'morva.html')).href;
    const bareFile = pathToFileURL(path.join(__dirname, 'bare.html')).href;
    const game = [], plain = [], singleGame = [], singlePlain = [];
    await firstFrame(browser, browser.url, 'morva-first-frame'); // warms the browser up
    await firstFrame(browser, single, 'morva-first-frame');
    const startMain = [], startGame = [], singleMain = [], singleStarted = [];
    for (let i = 0; i < runs; i++) {
      game.push(await firstFrame(browser, browser.url, 'morva-first-frame', (m) => {
        startMain.push(m['morva-main']);
        startGame.push(m['morva-started']);
      }));
      plain.push(await firstFrame(browser, bare.url + 'bare.html', 'bare-first-frame'));
      singleGame.push(await firstFrame(browser, single, 'morva-first-frame', (m) => {
        singleMain.push(m['morva-main']);
        singleStarted.push(m['morva-started']);
      }));
      singlePlain.push(await firstFrame(browser, bareFile, 'bare-first-frame'));
    }
    const g = median(game), b = median(plain);
    row('W1', 'in Chromium: page start to the first painted frame, 1024x768, game / bare canvas page',
        `${(g / b).toFixed(2)} (${g.toFixed(1)} ms / ${b.toFixed(1)} ms)`, '<= 1.5', g / b <= 1.5);

    info('W1', `start-up of the game page: module running at ${median(startMain).toFixed(1)} ms, ` +
               `game laid out at ${median(startGame).toFixed(1)} ms, first frame at ${g.toFixed(1)} ms`);

    // 1a. The page that plays from a file: its module and fonts are some 1 MB of base64 text
    // inside it, which the browser reads and decodes before the module can compile, where the
    // site's module compiles as its bytes arrive. Twice the bare page is W1's 1.5 and half a
    // bare page again for that text.
    const sg = median(singleGame), sb = median(singlePlain);
    row('W1f', 'in Chromium: dist/morva.html as file:// to the first painted frame, game / bare canvas page',
        `${(sg / sb).toFixed(2)} (${sg.toFixed(1)} ms / ${sb.toFixed(1)} ms)`, '<= 2.0', sg / sb <= 2.0);
    info('W1f', `start-up of the one-file page: module running at ${median(singleMain).toFixed(1)} ms, ` +
                `game laid out at ${median(singleStarted).toFixed(1)} ms, first frame at ${sg.toFixed(1)} ms`);

    // 1b. The same from the start of a new browser, as the desktop's row counts from the
    // start of the process.
    const gameLaunch = [], plainLaunch = [];
    for (let i = 0; i < launches; i++) {
      gameLaunch.push(await launchToFrame(browser.url, 'morva-first-frame'));
      plainLaunch.push(await launchToFrame(bare.url + 'bare.html', 'bare-first-frame'));
    }
    const gl = median(gameLaunch), bl = median(plainLaunch);
    row('W1b', 'in Chromium: browser start to the first painted frame, game / bare canvas page',
        `${(gl / bl).toFixed(2)} (${gl.toFixed(0)} ms / ${bl.toFixed(0)} ms)`, 'reported', null);

    // 2. What a player downloads.
    const files = ['index.html', 'morva.js', 'morva.wasm', 'fonts/LiberationSerif-Regular.ttf',
                   'fonts/LiberationSans-Regular.ttf', 'fonts/ComicNeue-Regular.woff'];
    let raw = 0, gz = 0;
    for (const f of files) {
      const data = fs.readFileSync(path.join(dist, f));
      raw += data.length;
      gz += zlib.gzipSync(data, { level: 9 }).length;
    }
    const pics = fs.readdirSync(path.join(root, 'src/resources')).filter((f) => f.endsWith('.jpg'))
      .reduce((n, f) => n + fs.statSync(path.join(root, 'src/resources', f)).size, 0);
    const kb = (n) => `${(n / 1024).toFixed(0)} kB`;
    row('W2', 'in Chromium: download, page + .js + .wasm (33 pictures inside) + fonts',
        `${kb(raw)}, ${kb(gz)} gzip`, 'reported', null);
    info('W2', `.wasm ${kb(fs.statSync(path.join(dist, 'morva.wasm')).size)}, .js ` +
               `${kb(fs.statSync(path.join(dist, 'morva.js')).size)}, the pictures inside ${kb(pics)}`);

    // 3. Idle, and 4. an opponents' round: the page's busy time over the wall time.
    const page = await browser.context.newPage();
    await page.goto(browser.url);
    await t.waitForGame(page);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.waitForTimeout(3000);
    let t0 = await taskSeconds(cdp), w0 = Date.now();
    await page.waitForTimeout(10000);
    const idle = (await taskSeconds(cdp) - t0) / ((Date.now() - w0) / 1000) * 100;
    row('W3', 'in Chromium: idle game page, untouched for 10 s', `${idle.toFixed(3)} % of a core`,
        '< 0.5 %', idle < 0.5);

    const s = await t.state(page);
    t0 = await taskSeconds(cdp);
    w0 = Date.now();
    await t.clickCaption(page, 'End Turn');
    await t.waitForTurn(page);
    const wall = (Date.now() - w0) / 1000;
    const busy = (await taskSeconds(cdp) - t0) / wall * 100;
    row('W4', 'in Chromium: opponents\' round, 1024x768: page busy time / wall time',
        `${busy.toFixed(2)} % of a core (${wall.toFixed(1)} s)`, '< 5 %', busy < 5);
    info('W4', `${s.tiles} tiles; the benchmark itself reads the game's state every 50 ms of the round`);
    await page.close();
  } finally {
    bare.server.close();
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
