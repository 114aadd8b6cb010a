// The three browser engines the page is played in, each behind one small page API, so that one
// table of checks runs in all of them: Chromium through Playwright, Firefox ESR through
// Puppeteer over WebDriver BiDi, WebKit (WebKitGTK's MiniBrowser) through W3C WebDriver.
//
// A page of any engine offers what the checks and support.js use, and nothing else:
//   goto(url), evaluate(fn, arg), screenshot() (a PNG in a Buffer),
//   mouse.move(x, y, { steps }), mouse.down/up({ button }), mouse.click(x, y, { button }),
//   keyboard.down/up/press(key), keyboard.type(text),
//   errors() (what the page reported as errors so far), close().
// An engine's browser: { name, url (the site as served), server, open(address) → page, close() }.
// Every browser runs in a profile of its own, made for the run and removed after it, and
// reaches nothing beyond the test's own server on 127.0.0.1.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { start } = require('./serve.js');
const { startSession, pageOf } = require('./webdriver.js');
const t = require('./support.js');

// Playwright's and Puppeteer's pages share this API already; only the error reports and the
// screenshot's type differ.
function eventPage(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return {
    errors: async () => errors,
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    screenshot: async () => Buffer.from(await page.screenshot()),
    mouse: page.mouse,
    keyboard: page.keyboard,
    close: () => page.close(),
  };
}

// `options` go to Chromium's browser context (a device pixel ratio: { deviceScaleFactor: 2 }).
async function chromium(site, options) {
  const b = await t.launch(site, options);
  return {
    name: 'Chromium', url: b.url, server: b.server,
    async open(address) {
      const page = eventPage(await b.context.newPage());
      await page.goto(address);
      return page;
    },
    close: () => b.close(),
  };
}

async function firefox(site) {
  const { server, url } = await start(site);
  const browser = await t.launchFirefox();
  return {
    name: 'Firefox', url, server,
    async open(address) {
      const page = eventPage(await browser.newPage());
      await page.goto(address);
      return page;
    },
    async close() {
      await browser.close();
      server.close();
      server.closeAllConnections();
    },
  };
}

const MiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// A proxy that answers every request with 403 and keeps its address: WebKitGTK has no list of
// background services to turn off, so everything not bound for 127.0.0.1 is sent here instead.
function trap() {
  const seen = [];
  const server = http.createServer((req, res) => {
    seen.push(req.url);
    res.writeHead(403).end();
  });
  server.on('connect', (req, socket) => {
    seen.push(req.url);
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, seen })));
}

// The page's errors, gathered in the page itself: classic WebDriver reports none. Installed
// after every navigation (a failure before then keeps the game from starting, which the checks
// see).
function listenForErrors() {
  if (window.morvaErrors) return;
  const errors = window.morvaErrors = [];
  window.addEventListener('error', (e) => errors.push(e.message));
  window.addEventListener('unhandledrejection', (e) => errors.push(String(e.reason)));
  const error = console.error.bind(console);
  console.error = (...a) => { errors.push(a.join(' ')); error(...a); };
}

// A right click at (x, y) of the viewport as a browser sends it: press, the context menu's
// event, release, each to the element under the point (the release to the window's listeners).
function rightClick({ x, y }) {
  const target = document.elementFromPoint(x, y);
  const at = { bubbles: true, cancelable: true, composed: true, view: window, clientX: x, clientY: y,
               screenX: x, screenY: y, button: 2 };
  target.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 2 }));
  target.dispatchEvent(new MouseEvent('contextmenu', { ...at, buttons: 2 }));
  target.dispatchEvent(new MouseEvent('mouseup', { ...at, buttons: 0 }));
}

async function webkit(site) {
  assert.ok(process.env.DISPLAY, 'WebKitGTK needs an X display: its ctest test (web_webkit) starts one');
  const { server, url } = await start(site);
  const proxy = await trap();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-webkit-'));
  const env = { ...process.env, HOME: profile, XDG_CONFIG_HOME: path.join(profile, 'config'),
                XDG_CACHE_HOME: path.join(profile, 'cache'), XDG_DATA_HOME: path.join(profile, 'data') };
  const port = proxy.server.address().port;
  const capabilities = {
    browserName: 'MiniBrowser',
    proxy: { proxyType: 'manual', httpProxy: `127.0.0.1:${port}`, sslProxy: `127.0.0.1:${port}`,
             noProxy: ['127.0.0.1'] },
    // MiniBrowser under automation keeps its data in memory only (its session is ephemeral).
    'webkitgtk:browserOptions': { binary: MiniBrowser,
                                  args: ['--automation', '--enable-dns-prefetching=false'] },
  };
  // A driver and browser with the content area at 1024 x 768: the window is that plus
  // MiniBrowser's own bar.
  const begin = async () => {
    const b = await startSession('/usr/bin/WebKitWebDriver', capabilities, env);
    try {
      await b.session.windowRect({ width: 1024, height: 768 });
      const [w, h] = await b.session.evaluate(() => [innerWidth, innerHeight]);
      await b.session.windowRect({ width: 1024 + (1024 - w), height: 768 + (768 - h) });
    } catch (e) {
      await b.stop();
      throw e;
    }
    return b;
  };
  const release = () => {
    server.close();
    server.closeAllConnections();
    proxy.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  let driven;
  try {
    driven = await begin();
  } catch (e) {
    release();
    throw e;
  }
  let open = false;
  return {
    name: 'WebKit', url, server, proxy,
    // Whether the last page's web process crashed (the driver then drops the session): on Xvfb
    // WebKitGTK composites through Mesa's software GL, which has crashed it (a segfault in
    // swrast_dri.so on the compositor's thread) on a loaded two-core machine.
    crashed: () => driven.session.crashed,
    // One window for the whole run: each page is the next navigation in it; after a crash or a
    // driver that stopped answering, in a new browser.
    async open(address) {
      assert.ok(!open, 'WebKit plays one page at a time');
      if (driven.session.lost) {
        await driven.stop();
        driven = null;
        driven = await begin();
      }
      open = true;
      const { session } = driven;
      const page = pageOf(session);
      const earlier = [];
      const current = () => session.evaluate(() => window.morvaErrors || []);
      const click = page.mouse.click;
      page.mouse = {
        ...page.mouse,
        // WebKitGTK's driver (2.50) lets go of every button as the left one and keeps the
        // right one held in each later event's `buttons`, so one real right click would spoil
        // every click after it. The right button's click is made in the page instead, with
        // the events and fields a real one has, after a real move of the pointer there.
        async click(x, y, o) {
          if (!o || o.button !== 'right') return click(x, y, o);
          await page.mouse.move(x, y);
          await session.evaluate(rightClick, { x, y });
        },
      };
      // The same driver forgets the keys held while another one is pressed and let go, and
      // then lets go of none of them: a key held across another key's press is let go with a
      // press of its own, which the page sees as a repeat and its release.
      const keys = page.keyboard, held = new Set(), forgotten = new Set();
      const forget = () => { for (const k of held) forgotten.add(k); };
      page.keyboard = {
        async down(k) { await keys.down(k); held.add(k); },
        async up(k) {
          if (forgotten.has(k)) await keys.press(k);
          else await keys.up(k);
          held.delete(k);
          forgotten.delete(k);
        },
        async press(k) { await keys.press(k); forget(); },
        async type(text) { await keys.type(text); forget(); },
      };
      Object.assign(page, {
        // The driver's screenshot is of the last frame shown: two frames on, the canvas's
        // latest drawing is in it.
        async screenshot() {
          await session.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
          return session.screenshot();
        },
        async goto(u) {
          earlier.push(...await current());
          await session.goto(u);
          await session.evaluate(listenForErrors);
        },
        async errors() { return [...earlier, ...await current()]; },
        async close() {
          try {
            await session.release();
            await session.goto('about:blank');
          } finally {
            open = false;
          }
        },
      });
      await page.goto(address);
      return page;
    },
    async close() {
      if (driven) await driven.stop();
      release();
    },
  };
}

/// The engines by name, each a function of the site's folder that answers its browser.
const engines = { chromium, firefox, webkit };

module.exports = { engines };
