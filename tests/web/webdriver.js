// A small client of W3C WebDriver over node's fetch: the few commands the browser tests need
// (a session, navigation, scripts, screenshots, pointer and key actions). WebKitGTK's own
// driver speaks it; no client library stands between the tests and the protocol.
//
// Every request has a deadline, and a failure names the request and what it waited for: a
// driver or browser that stops answering fails the step that waited on it, in seconds, instead
// of holding the test until ctest ends it.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

// How long one command may take: the slowest seen (a screenshot, or a script that hands back the
// canvas's pixels, on a loaded two-core machine) take about a second.
const CommandTimeout = 20000;
// How long the driver may take to listen, and the browser to come up and open its first window.
const DriverTimeout = 10000;
const SessionTimeout = 30000;
// Ending a session: past this, the browser is ended without its word.
const CloseTimeout = 5000;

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

class WebDriverError extends Error {
  constructor(message, error) {
    super(message);
    this.error = error; // WebDriver's error code ('invalid session id', ...), when it answered one
  }
}

/// Sends one request to the driver at `url` and answers its value; fails with a WebDriverError
/// that names the request when the driver refuses it, cannot be reached, or has not answered in
/// full within `timeout` ms.
async function request(method, url, body, timeout = CommandTimeout) {
  const what = `WebDriver ${method} ${new URL(url).pathname}`;
  let answer, r;
  try {
    r = await fetch(url, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeout),
    });
    answer = await r.json();
  } catch (e) {
    if (e.name === 'TimeoutError') throw new WebDriverError(`${what}: no answer within ${timeout} ms`, 'timeout');
    throw new WebDriverError(`${what}: ${(e.cause && e.cause.message) || e.message}`, 'unreachable');
  }
  if (!r.ok) {
    const v = (answer && answer.value) || {};
    throw new WebDriverError(`${what}: ${v.error}: ${v.message}`, v.error);
  }
  return answer.value;
}

/// One WebDriver session on a driver that listens on `base` (http://127.0.0.1:PORT). `log()`
/// answers the end of the driver's and browser's own output, for failures.
class Session {
  constructor(base, id, log = () => '') {
    this.base = base;
    this.id = id;
    this.log = log;
    this.crashed = false; // the driver dropped the session: the page's web process ended
    this.lost = false; // no later command can succeed
  }

  async command(method, path, body, timeout) {
    try {
      return await request(method, `${this.base}/session/${this.id}${path}`, body, timeout);
    } catch (e) {
      // The driver drops the session when the browser's page crashes, and every later command
      // fails alike; a driver gone or silent is as spent.
      if (e.error === 'invalid session id') this.crashed = true;
      if (this.crashed || e.error === 'unreachable' || e.error === 'timeout') this.lost = true;
      const log = this.log();
      if (log) e.message += `\n  the driver's and browser's output ends:\n${log}`;
      throw e;
    }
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

  close() { return this.command('DELETE', '', undefined, CloseTimeout); }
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

// The end of a log file, indented, for a failure's message.
function tail(file, bytes = 3000) {
  let text;
  try { text = fs.readFileSync(file, 'utf8'); } catch { return ''; }
  return text.slice(-bytes).trimEnd().split('\n').map((l) => `    ${l}`).join('\n');
}

// Starts the driver once, in a process group of its own that takes in the browser it starts,
// and opens a session; resolves to { session, stop() }, or fails naming the step that did not
// finish. What the driver and the browser write goes to a file, not a pipe: a browser the driver
// leaves behind would keep a pipe, and with it this process, open.
async function startOnce(binary, capabilities, env) {
  const port = await freePort();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morva-webdriver-'));
  const file = path.join(dir, 'driver.log');
  const out = fs.openSync(file, 'a');
  const driver = spawn(binary, [`--port=${port}`, '--host=local'],
                       { env, detached: true, stdio: ['ignore', out, out] });
  fs.closeSync(out);
  // A driver that could not be started at all reports an error and no exit.
  let startError = null;
  const exited = new Promise((resolve) => {
    driver.once('exit', resolve);
    driver.once('error', (e) => { startError = e; resolve(); });
  });
  const log = () => tail(file);
  // The whole group, driver and browser. The driver (WebKitGTK 2.50) forgets a browser whose
  // page crashed without ending it, so the group is ended even when the driver is gone.
  const killGroup = (signal) => {
    try { process.kill(-driver.pid, signal); } catch { /* already gone */ }
  };
  const atExit = () => killGroup('SIGKILL');
  process.once('exit', atExit);
  let stopped = false;
  const stop = async () => {
    if (stopped) return;
    stopped = true;
    killGroup('SIGTERM');
    const late = setTimeout(() => killGroup('SIGKILL'), CloseTimeout);
    await exited;
    clearTimeout(late);
    killGroup('SIGKILL');
    process.removeListener('exit', atExit);
    fs.rmSync(dir, { recursive: true, force: true });
  };
  const base = `http://127.0.0.1:${port}`;
  const failed = (what, e) => new Error(`${binary}: ${what}: ${e.message}\n  its output ends:\n${log()}`);
  try {
    for (const deadline = Date.now() + DriverTimeout; ;) {
      try {
        await request('GET', `${base}/status`, undefined, 1000);
        break;
      } catch (e) {
        if (startError) throw failed('not started', startError);
        if (driver.exitCode !== null || driver.signalCode !== null)
          throw failed('ended before it listened', new Error(`exit ${driver.exitCode ?? driver.signalCode}`));
        if (Date.now() > deadline) throw failed(`not listening on port ${port} within ${DriverTimeout} ms`, e);
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    let answer;
    try {
      answer = await request('POST', `${base}/session`, { capabilities: { alwaysMatch: capabilities } },
                             SessionTimeout);
    } catch (e) {
      throw failed('no session with its browser', e);
    }
    const session = new Session(base, answer.sessionId, log);
    return {
      session,
      async stop() {
        if (!session.lost) await session.close().catch(() => {});
        await stop();
      },
    };
  } catch (e) {
    await stop();
    throw e;
  }
}

/// Starts the driver `binary` on a free port and opens a session with `capabilities`;
/// resolves to { session, stop() }. `env` is the driver's (and so the browser's) environment.
/// A start that fails gets one more try with a new driver and browser: no page of the game has
/// loaded yet, so what failed is WebKitGTK's own start (its browser's slowest step on a loaded
/// machine), never the game.
async function startSession(binary, capabilities, env = process.env) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await startOnce(binary, capabilities, env);
    } catch (e) {
      if (attempt === 2) throw e;
      console.error(`# ${e.message}\n# trying once more`);
    }
  }
}

module.exports = { startSession, pageOf, WebDriverError };
