// The page's input for the game: listeners that only queue events and wake a waiting game.
// The game takes them from the queue itself (js_wait_event), so no listener ever calls into
// the game while it is in the middle of a handler, a pause or a dialog.
Module['morva'] = (function() {
  var page = {
    canvas: document.getElementById('morva-canvas'),
    queue: [],
    down: {},       // the keys down now, by code, as the key events tell (the game asks)
    blurred: false,
    waiter: null,  // wakes the game when it waits for the next event
    dialog: null,  // the open overlay: it takes the keys
    ended: false
  };
  var PointerDown = 1, PointerUp = 2, PointerMove = 3, KeyDown = 4, KeyUp = 5, Blur = 6, Resize = 7,
      Focus = 8;

  function push(e) {
    if (page.ended) return;
    var last = page.queue[page.queue.length - 1];
    // Moves and resizes that follow each other only matter by their last one.
    if (last && (e[0] === PointerMove || e[0] === Resize) && last[0] === e[0] && last[4] === e[4])
      page.queue[page.queue.length - 1] = e;
    else
      page.queue.push(e);
    if (page.waiter) page.waiter();
  }
  // The game's button codes: left 1, right 2, middle 4.
  function button(e) { return [1, 4, 2][e.button] || 0; }
  function shift(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }
  // At the canvas's device pixels, where the game draws.
  function pointer(type, e, button, buttons, shift) {
    var c = page.canvas, r = c.getBoundingClientRect();
    var sx = r.width ? c.width / r.width : 1, sy = r.height ? c.height / r.height : 1;
    push([type, (e.clientX - r.left) * sx, (e.clientY - r.top) * sy, button, buttons, shift]);
  }
  function mouse(type, e) { pointer(type, e, button(e), e.buttons & 7, shift(e)); }
  // The window has the keyboard again: the game hears of it once.
  function focused() {
    if (!page.blurred) return;
    page.blurred = false;
    push([Focus]);
  }
  function blurred() {
    page.down = {};
    push([Blur]);
    page.blurred = true;
    // A blur that left the page its focus (a frame's, a test's) is over at once.
    if (document.hasFocus() && document.visibilityState !== 'hidden') focused();
  }
  // Keys the browser would use itself (scrolling, moving the focus, finding); the rest,
  // with the control key, stay the browser's.
  var mine = { 8: 1, 9: 1, 32: 1, 33: 1, 34: 1, 35: 1, 36: 1, 37: 1, 38: 1, 39: 1, 40: 1, 191: 1, 222: 1 };

  page.canvas.addEventListener('mousedown', function(e) {
    e.preventDefault();
    window.focus();
    focused();
    if (!page.dialog) mouse(PointerDown, e);
  });
  window.addEventListener('mouseup', function(e) { if (!page.dialog) mouse(PointerUp, e); });
  window.addEventListener('mousemove', function(e) { if (!page.dialog) mouse(PointerMove, e); });
  // A finger is the left button: down, moves while held, up. Its pointer events stand for the
  // mouse events the browser would make up afterwards, which it then leaves out.
  function touch(type, held, e) {
    if (e.pointerType !== 'touch' || !e.isPrimary) return;
    e.preventDefault();
    if (type === PointerDown) focused();
    if (!page.dialog) pointer(type, e, 1, held, 0);
  }
  page.canvas.addEventListener('pointerdown', function(e) { touch(PointerDown, 1, e); });
  page.canvas.addEventListener('pointermove', function(e) { touch(PointerMove, 1, e); });
  page.canvas.addEventListener('pointerup', function(e) { touch(PointerUp, 0, e); });
  page.canvas.addEventListener('pointercancel', function(e) { touch(PointerUp, 0, e); });
  // The right button is the game's: the browser's own menu stays away from the game.
  window.addEventListener('contextmenu', function(e) {
    if (e.target === page.canvas || page.dialog) e.preventDefault();
  });
  window.addEventListener('keydown', function(e) {
    page.down[e.keyCode] = true;
    if (page.dialog) {
      page.dialog.key(e);
      return;
    }
    if (page.ended) return;
    if (mine[e.keyCode] && !e.ctrlKey && !e.metaKey) e.preventDefault();
    focused();
    push([KeyDown, e.keyCode, shift(e), e.repeat ? 1 : 0]);
  });
  // A key let go while an overlay has the keyboard (mostly the one held to open the menu) is
  // up when the game asks, once the overlay has closed.
  window.addEventListener('keyup', function(e) {
    delete page.down[e.keyCode];
    if (page.ended || page.dialog) return;
    push([KeyUp, e.keyCode, shift(e)]);
  });
  window.addEventListener('blur', blurred);
  window.addEventListener('focus', focused);
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') blurred();
    else if (document.hasFocus()) focused();
  });
  window.addEventListener('resize', function() { push([Resize]); });
  return page;
})();
