// A small client of W3C WebDriver over node's fetch: the few commands the browser tests need
// (a session, navigation, scripts, screenshots, pointer and key actions). WebKitGTK's own
// driver speaks it; no client library stands between the tests and the protocol.
'use strict';
const { spawn } = require('node:child_process');
const net = require('node:net');

// A free port on 127.0.0.1 for the driver to listen on.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The key values of WebDriver's key actions for the names the tests use.
const Keys = { Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004' };
const keyValue = (k) => Keys[k] || k;

class WebDriverError extends Error {}

/// One WebDriver session on a driver that listens on `base` (http://127.0.0.1:PORT).
class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  async command(method, path, body) {
    const r = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await r.json();
    if (!r.ok) {
      const v = answer.value || {};
      throw new WebDriverError(`WebDriver ${method} ${path}: ${v.error}: ${v.message}`);
    }
    return answer.value;
  }

  goto(url) { return this.command('POST', '/url', { url }); }

  /// Runs `fn(arg)` in the page and answers its result (a promise's, when it gives one).
  evaluate(fn, arg) {
    const script = `return (${fn.toString()}).apply(null, arguments);`;
    return this.command('POST', '/execute/sync', { script, args: arg === undefined ? [] : [arg] });
  }

  async screenshot() { return Buffer.from(await this.command('GET', '/screenshot'), 'base64'); }

  /// Performs one sequence of input actions: `source` is 'mouse' or 'keyboard'.
  actions(source, steps) {
    const input = source === 'mouse'
      ? { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }
      : { type: 'key', id: 'keyboard', actions: steps };
    return this.command('POST', '/actions', { actions: [input] });
  }

  /// Lets go of every key and button the session holds.
  release() { return this.command('DELETE', '/actions'); }

  windowRect(rect) { return this.command('POST', '/window/rect', rect); }

  close() { return this.command('DELETE', ''); }
}

const Buttons = { left: 0, middle: 1, right: 2 };

/// The page API of the browser tests (mouse, keyboard, evaluate, screenshot) over a session.
function pageOf(session) {
  const button = (o) => Buttons[(o && o.button) || 'left'];
  const pos = { x: 0, y: 0 };
  const move = (x, y) => {
    pos.x = Math.round(x);
    pos.y = Math.round(y);
    return { type: 'pointerMove', x: pos.x, y: pos.y, origin: 'viewport', duration: 0 };
  };
  return {
    session,
    goto: (url) => session.goto(url),
    evaluate: (fn, arg) => session.evaluate(fn, arg),
    screenshot: () => session.screenshot(),
    mouse: {
      move: (x, y, o = {}) => {
        const steps = [];
        const from = { ...pos };
        const n = o.steps || 1;
        for (let i = 1; i <= n; i++)
          steps.push(move(from.x + ((x - from.x) * i) / n, from.y + ((y - from.y) * i) / n));
        return session.actions('mouse', steps);
      },
      down: (o) => session.actions('mouse', [{ type: 'pointerDown', button: button(o) }]),
      up: (o) => session.actions('mouse', [{ type: 'pointerUp', button: button(o) }]),
      click: (x, y, o) => session.actions('mouse', [move(x, y), { type: 'pointerDown', button: button(o) },
                                                    { type: 'pointerUp', button: button(o) }]),
    },
    keyboard: {
      down: (k) => session.actions('keyboard', [{ type: 'keyDown', value: keyValue(k) }]),
      up: (k) => session.actions('keyboard', [{ type: 'keyUp', value: keyValue(k) }]),
      press: (k) => session.actions('keyboard', [{ type: 'keyDown', value: keyValue(k) },
                                                 { type: 'keyUp', value: keyValue(k) }]),
      type: (text) => session.actions('keyboard', [...text].flatMap((c) => [
        { type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
    },
  };
}

/// Starts the driver `binary` on a free port and opens a session with `capabilities`;
/// resolves to { session, stop() }. `env` is the driver's (and so the browser's) environment.
async function startSession(binary, capabilities, env = process.env) {
  const port = await freePort();
  const driver = spawn(binary, [`--port=${port}`, '--host=local'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  driver.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const base = `http://127.0.0.1:${port}`;
  const stop = () => new Promise((resolve) => {
    if (driver.exitCode !== null) return resolve();
    driver.once('exit', resolve);
    driver.kill();
  });
  try {
    for (let i = 0; ; i++) {
      try {
        const r = await fetch(`${base}/status`);
        if (r.ok) break;
      } catch (e) {
        if (i > 100 || driver.exitCode !== null) throw new Error(`${binary} did not start: ${log}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    const r = await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: JSON.stringify({ capabilities: { alwaysMatch: capabilities } }),
    });
    const answer = await r.json();
    if (!r.ok) throw new Error(`no WebDriver session: ${JSON.stringify(answer.value)} ${log}`);
    const session = new Session(base, answer.value.sessionId);
    return {
      session,
      async stop() {
        await session.close().catch(() => {});
        await stop();
      },
    };
  } catch (e) {
    await stop();
    throw e;
  }
}

module.exports = { startSession, pageOf, WebDriverError };
