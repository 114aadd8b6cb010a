// The bench's start-up marks, put into the game's page before its own scripts run (an init
// script): the page itself carries none. Each is seen from outside, as the page's own calls:
// morva-main when the module first takes a context of the page's canvas, morva-first-frame at
// the frame after the canvas's first fill, morva-started when the game first waits for an
// event (it takes one from the page's queue or leaves its waker there).
(() => {
  const mark = (name) => { if (!performance.getEntriesByName(name).length) performance.mark(name); };
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(...args) {
    if (this.isConnected) mark('morva-main');
    return getContext.apply(this, args);
  };
  const fillRect = CanvasRenderingContext2D.prototype.fillRect;
  let painted = false;
  CanvasRenderingContext2D.prototype.fillRect = function(...args) {
    const r = fillRect.apply(this, args);
    if (!painted && this.canvas.isConnected) {
      painted = true;
      requestAnimationFrame(() => mark('morva-first-frame'));
    }
    return r;
  };
  // The page's input object (Module.morva), caught as the module's start-up puts it in place.
  const watch = (page) => {
    let waiter = page.waiter;
    Object.defineProperty(page, 'waiter', {
      configurable: true, enumerable: true,
      get: () => waiter,
      set: (w) => { if (w) mark('morva-started'); waiter = w; },
    });
    const shift = page.queue.shift;
    page.queue.shift = function(...args) { mark('morva-started'); return shift.apply(this, args); };
  };
  const watchModule = (m) => {
    if (!m || typeof m !== 'object') return;
    let morva = m.morva;
    Object.defineProperty(m, 'morva', {
      configurable: true, enumerable: true,
      get: () => morva,
      set: (p) => { morva = p; if (p && p.queue) watch(p); },
    });
  };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true, enumerable: true,
    get: () => module,
    set: (m) => { module = m; watchModule(m); },
  });
})();
