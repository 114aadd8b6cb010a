// One island on one host, compared with the layer's own screens: the host starts each island,
// takes the same clicks as morva_expect (select the castle, train a soldier on a lit tile, one
// opponents' round) and after each step must show every fill and every picture (the tiles, the
// portrait, the panel's frame and colours) pixel for pixel as the layer renders it at the
// host's device size. Text is each host's own: a line's place is compared, not its glyphs
// (the pixels in a text's place may be anything, and each place with text shows some ink;
// outside them nothing may differ, so no text strays from its place).
//
//   node compare.js HOST RATIO EXPECT GAME ISLAND...
//     HOST     qt, wine (on the X display of $DISPLAY, its size the device size), or chromium,
//              firefox, webkit (the tests' site in $MORVA_WEB_DIST; webkit on $DISPLAY)
//     RATIO    device pixels a logical pixel: 1, 1.5, 2 (Qt's scale factor, the page's ratio)
//     EXPECT   the morva_expect program;  GAME  the morva or morva.exe program (qt, wine)
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [host, ratioArg, expectProgram, game, ...islands] = process.argv.slice(2);
const ratio = Number(ratioArg);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The expected screens of one island: each step's pixels, mask and clicks.
function expected(island) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-expect-'));
  try {
    execFileSync(expectProgram, [String(island), ratioArg, dir], { stdio: ['ignore', 'ignore', 'inherit'] });
    const plan = JSON.parse(fs.readFileSync(path.join(dir, 'steps.json'), 'utf8'));
    for (const s of plan.steps) {
      s.rgb = fs.readFileSync(path.join(dir, `${s.name}.rgb`));
      s.mask = fs.readFileSync(path.join(dir, `${s.name}.mask`));
    }
    return plan;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/// Compares a screen (`rgb`, the host's device pixels as RGB rows) with a step; answers what
/// differs: pixels that must match and do not, and text places that show no ink.
function compare(plan, step, rgb) {
  const { width: w, height: h } = plan;
  if (rgb.length !== w * h * 3) return { size: `${rgb.length / 3} pixels, not ${w} x ${h}`, pixels: 1 };
  let pixels = 0;
  const first = [];
  for (let i = 0; i < w * h; i++) {
    if (step.mask[i] !== 1) continue;
    const o = 3 * i;
    if (rgb[o] !== step.rgb[o] || rgb[o + 1] !== step.rgb[o + 1] || rgb[o + 2] !== step.rgb[o + 2]) {
      pixels++;
      if (first.length < 5) {
        const hex = (b, k) => '#' + [b[k], b[k + 1], b[k + 2]].map((v) => v.toString(16).padStart(2, '0')).join('');
        first.push(`${i % w},${Math.floor(i / w)}: ${hex(rgb, o)} for ${hex(step.rgb, o)}`);
      }
    }
  }
  const blank = [];
  for (const t of step.texts) {
    if (!t.text.trim()) continue;
    const [x, y, cw, ch] = t.clip;
    let ink = 0;
    for (let py = Math.max(0, y); py < Math.min(h, y + ch) && !ink; py++)
      for (let px = Math.max(0, x); px < Math.min(w, x + cw) && !ink; px++) {
        const o = 3 * (py * w + px);
        ink = rgb[o] !== step.rgb[o] || rgb[o + 1] !== step.rgb[o + 1] || rgb[o + 2] !== step.rgb[o + 2];
      }
    if (!ink) blank.push(t.text);
  }
  return { pixels, first, blank: [...new Set(blank)] };
}
const equal = (d) => d.pixels === 0 && !d.size && d.blank.length === 0;

// ---------------------------------------------------------------------------------------------
// The hosts: start(island) → { click(x, y, button) at device pixels, screen() → RGB, stop() }.

// The X screen as RGB rows, as a player's screen shows it.
function xScreen() {
  return execFileSync('import', ['-window', 'root', '-depth', '8', 'rgb:-'], { maxBuffer: 64 << 20 });
}
function xClick(x, y, button) {
  execFileSync('xdotool', ['mousemove', String(x), String(y), 'click', String(button)]);
}

function desktop(command) {
  return {
    async start(island) {
      const runtime = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-runtime-'));
      const env = { ...process.env, XDG_RUNTIME_DIR: runtime };
      if (host === 'qt') Object.assign(env, { QT_QPA_PLATFORM: 'xcb', QT_SCALE_FACTOR: ratioArg });
      const [program, ...args] = command;
      const p = spawn(program, [...args, '--island', String(island)], { env, stdio: ['ignore', 'ignore', 'pipe'] });
      let log = '';
      p.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
      return {
        click: async (x, y, button) => xClick(x, y, button),
        screen: async () => xScreen(),
        log: () => log,
        async stop() {
          if (p.exitCode === null) {
            const gone = new Promise((r) => p.once('exit', r));
            p.kill();
            await gone;
          }
          fs.rmSync(runtime, { recursive: true, force: true });
        },
      };
    },
    async close() {},
  };
}

async function browser(key) {
  const t = require('../web/support.js');
  const { engines } = require('../web/engines.js');
  const b = await engines[key](t.dist, key === 'chromium' ? { deviceScaleFactor: ratio } : undefined);
  return {
    async start(island) {
      const page = await b.open(`${b.url}?island=${island}`);
      await t.waitForGame(page);
      return {
        // The page takes CSS pixels; it maps them to its canvas's device pixels.
        click: (x, y, button) => page.mouse.click(x / ratio, y / ratio, { button: button === 3 ? 'right' : 'left' }),
        // The canvas's own device pixels, which the page shows one for one.
        async screen() {
          const b64 = await page.evaluate(() => {
            const c = document.getElementById('morva-canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const rgb = new Uint8Array((d.length / 4) * 3);
            for (let i = 0, o = 0; i < d.length; i += 4, o += 3) {
              rgb[o] = d[i]; rgb[o + 1] = d[i + 1]; rgb[o + 2] = d[i + 2];
            }
            let s = '';
            for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return btoa(s);
          });
          return Buffer.from(b64, 'base64');
        },
        log: () => '',
        async stop() {
          const errors = await page.errors();
          await page.close();
          assert.deepEqual(errors, [], 'errors in the page');
        },
      };
    },
    close: () => b.close(),
  };
}

async function hostOf(name) {
  if (name === 'qt') return desktop([game]);
  if (name === 'wine') return desktop(['wine', game]);
  if (['chromium', 'firefox', 'webkit'].includes(name)) return browser(name);
  throw new Error(`no host ${name}`);
}

// Waits until the host shows the step's screen; answers the last comparison.
async function settle(plan, step, run, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const d = compare(plan, step, await run.screen());
    if (equal(d) || Date.now() > deadline) return d;
    await sleep(150);
  }
}

async function main() {
  assert.ok(['1', '1.5', '2'].includes(ratioArg), `ratio ${ratioArg}`);
  const h = await hostOf(host);
  let failed = 0, passed = 0;
  try {
    for (const island of islands) {
      const plan = expected(island);
      const run = await h.start(island);
      try {
        for (const step of plan.steps) {
          for (const [x, y, button] of step.clicks) {
            await run.click(x, y, button);
            await sleep(50);
          }
          const d = await settle(plan, step, run, step.name === 'round' ? 60000 : step.name === 'start' ? 60000 : 10000);
          const pixels = plan.width * plan.height;
          const compared = step.mask.reduce((n, m) => n + (m === 1), 0);
          if (equal(d)) {
            passed++;
            console.log(`ok   ${host} x${ratioArg} island ${island} ${step.name}: ${compared} of ${pixels} pixels exact, ${step.texts.filter((t) => t.text.trim()).length} texts in place`);
          } else {
            failed++;
            console.log(`FAIL ${host} x${ratioArg} island ${island} ${step.name}: ${d.size || `${d.pixels} of ${compared} pixels differ`}` +
                        `${d.first && d.first.length ? ` (${d.first.join('; ')})` : ''}` +
                        `${d.blank && d.blank.length ? `; no text shown for ${JSON.stringify(d.blank)}` : ''}`);
            if (process.env.MORVA_COMPARE_KEEP) {
              const keep = path.join(process.env.MORVA_COMPARE_KEEP, `${host}-${ratioArg}-${island}-${step.name}`);
              fs.writeFileSync(`${keep}.rgb`, await run.screen());
              fs.writeFileSync(`${keep}.expected.rgb`, step.rgb);
            }
            break;
          }
        }
      } finally {
        const log = run.log();
        await run.stop();
        if (failed && log) console.log(log);
      }
    }
  } finally {
    await h.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => { console.error(e); process.exitCode = 1; });
