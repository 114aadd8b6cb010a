// The page in Chromium for morva_bench_x, which clicks it from outside (XTest) and times its
// new pixels (XDamage): a Chromium with a window on the X display, full screen, driven over the
// DevTools protocol, answering the X client's commands on stdin and stdout.
//
//   node bench/web/click.js game SITE        the game's page on island 2 (the bench build's
//                                            module in SITE, bench/web/Serve.cpp): the commands of
//                                            bench/ServeBoard.h, "enabled" at a round's end
//   node bench/web/click.js bare SITE grid   bench/web/bare_grid.html: "area X Y W H ..." arms
//                                            the next release's repaint (answered "ok")
// Each says "ready pid PID" (the browser's process, whose window the X client finds) once its
// page has painted, and ends at "quit" or the end of its input.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { createRequire } = require('node:module');

const root = path.join(__dirname, '../..');
// Playwright as the browser tests have it (tests/web/package-lock.json).
const { chromium } = createRequire(path.join(root, 'tests/web/support.js'))('playwright-core');
const { start } = require(path.join(root, 'tests/web/serve.js'));

const [mode, site] = process.argv.slice(2);
const say = (line) => process.stdout.write(line + '\n');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Debian's Chromium itself (not its wrapper script, so that the process is the browser's),
// with a window on $DISPLAY and software compositing, as a machine without a GPU shows pages:
// its frames reach the X server as images, where Damage sees them. A fresh profile, and none
// of the browser's own outside connections.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-bench-chromium-'));
  const args = ['--ozone-platform=x11', '--disable-gpu', '--kiosk', '--test-type',
    '--window-position=0,0', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-features=Translate,MediaRouter', '--disable-backgrounding-occluded-windows',
    '--disable-renderer-backgrounding', '--password-store=basic',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'];
  // The sandbox needs user namespaces that root does not get.
  if (process.getuid() === 0) args.unshift('--no-sandbox');
  const proc = spawn('/usr/lib/chromium/chromium', args, { stdio: 'ignore' });
  const portFile = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 400 && !fs.existsSync(portFile); i++) await sleep(50);
  let browser;
  try {
    const port = fs.readFileSync(portFile, 'utf8').split('\n')[0];
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  } catch (e) {
    proc.kill();
    throw e;
  }
  const context = browser.contexts()[0];
  while (context.pages().length === 0) await sleep(50);
  const page = context.pages()[0];
  // The kiosk window takes the screen in its own time; the game lays out for the page's first
  // size, so the page loads only once it has it.
  let last = '';
  for (let i = 0; i < 100; i++) {
    const now = JSON.stringify(await page.evaluate(() => [innerWidth, innerHeight]));
    const full = await page.evaluate(() => innerHeight >= screen.height - 1);
    if (full && now === last) break;
    last = now;
    await sleep(100);
  }
  return {
    proc, page,
    // Quick, so that it is done before the X client stops waiting: the browser is ended at
    // once (its profile is thrown away), and the profile goes once it has ended, not while it
    // still writes to it.
    async close() {
      if (proc.exitCode === null && proc.signalCode === null) {
        const ended = new Promise((r) => proc.once('exit', r));
        proc.kill('SIGKILL');
        await ended;
      }
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    },
  };
}

// The offset of the page's content on the screen and the canvas's pixels per CSS pixel.
function frame(page, id) {
  return page.evaluate((canvasId) => {
    const c = document.getElementById(canvasId), r = c.getBoundingClientRect();
    return { x: window.screenX + (outerWidth - innerWidth) + r.left,
             y: window.screenY + (outerHeight - innerHeight) + r.top,
             k: r.width ? c.width / r.width : 1 };
  }, id);
}

// Opens the page of `mode` in the browser `b` and answers the X client's commands until "quit".
async function serve(b, served) {
  const { page } = b;
  let answer;
  if (mode === 'game') {
    // Island 2, the one the other hosts' served windows play.
    // The bench's marks, put in from outside (the page carries none).
    await page.addInitScript({ path: path.join(__dirname, 'marks.js') });
    await page.goto(served.url + '?island=2');
    await page.waitForFunction(() => !!window.Module && !!Module._morva_bench_command &&
                                     performance.getEntriesByName('morva-started').length > 0,
                               null, { polling: 20, timeout: 60000 });
    // The end of an opponents' round is watched in the page, not timed: the form's state
    // polled every 25 ms (a call of a few microseconds), said once it takes input again.
    page.on('console', (m) => { if (m.text() === 'morva-bench-enabled') say('enabled'); });
    await page.evaluate(() => {
      let was = true;
      setInterval(() => {
        const now = Module._morva_bench_enabled() !== 0;
        if (now && !was) console.log('morva-bench-enabled');
        was = now;
      }, 25);
    });
    const f = await frame(page, 'morva-canvas');
    answer = async (line) => {
      const a = await page.evaluate((l) => {
        const p = Module.allocateUTF8(l);
        const text = Module.UTF8ToString(Module._morva_bench_command(p));
        Module._free(p);
        return text;
      }, line);
      const at = /^at (\S+) (\S+)$/.exec(a);
      return at ? `at ${Math.round(f.x + at[1] / f.k)} ${Math.round(f.y + at[2] / f.k)}` : a;
    };
  } else {
    await page.goto(served.url + 'bare_grid.html');
    await page.waitForFunction(() => performance.getEntriesByName('bare-first-frame').length > 0,
                               null, { polling: 20 });
    const f = await frame(page, 'c');
    answer = async (line) => {
      if (line.startsWith('area')) {
        const n = line.split(/\s+/).slice(1).map(Number), rects = [];
        for (let i = 0; i + 3 < n.length; i += 4)
          rects.push([(n[i] - f.x) * f.k, (n[i + 1] - f.y) * f.k, n[i + 2] * f.k, n[i + 3] * f.k]);
        await page.evaluate((r) => window.bareArm(r), rects);
      }
      return 'ok';
    };
  }
  say(`ready pid ${b.proc.pid}`);
  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    if (line === 'quit') break;
    say(await answer(line));
  }
}

async function main() {
  const served = await start(mode === 'game' ? site : __dirname);
  const b = await launch();
  try {
    await serve(b, served);
  } finally {
    // Whatever happens, no browser outlives its driver.
    await b.close();
    served.server.close();
    served.server.closeAllConnections();
  }
  process.exit(0);
}

main().catch((e) => { console.error(e); process.exit(1); });
