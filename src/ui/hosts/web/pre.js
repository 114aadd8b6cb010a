// The page's input for the game: listeners that only queue events and wake a waiting game.
// The game takes them from the queue itself (js_wait_event), so no listener ever calls into
// the game while it is in the middle of a handler, a pause or a dialog.
Module['morva'] = (function() {
  var page = {
    canvas: document.getElementById('morva-canvas'),
    queue: [],
    waiter: null,  // wakes the game when it waits for the next event
    dialog: null,  // the open overlay: it takes the keys
    ended: false
  };
  var MouseDown = 1, MouseUp = 2, MouseMove = 3, KeyDown = 4, KeyUp = 5, Blur = 6, Resize = 7;

  function push(e) {
    if (page.ended) return;
    var last = page.queue[page.queue.length - 1];
    // Moves and resizes that follow each other only matter by their last one.
    if (last && (e[0] === MouseMove || e[0] === Resize) && last[0] === e[0] && last[4] === e[4])
      page.queue[page.queue.length - 1] = e;
    else
      page.queue.push(e);
    if (page.waiter) page.waiter();
  }
  // The game's button codes: left 1, right 2, middle 4.
  function button(e) { return [1, 4, 2][e.button] || 0; }
  function shift(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }
  function mouse(type, e) {
    var r = page.canvas.getBoundingClientRect();
    push([type, e.clientX - r.left, e.clientY - r.top, button(e), e.buttons & 7, shift(e)]);
  }
  // Keys the browser would use itself (scrolling, moving the focus, finding); the rest,
  // with the control key, stay the browser's.
  var mine = { 8: 1, 9: 1, 32: 1, 33: 1, 34: 1, 35: 1, 36: 1, 37: 1, 38: 1, 39: 1, 40: 1, 191: 1, 222: 1 };

  page.canvas.addEventListener('mousedown', function(e) {
    e.preventDefault();
    window.focus();
    if (!page.dialog) mouse(MouseDown, e);
  });
  window.addEventListener('mouseup', function(e) { if (!page.dialog) mouse(MouseUp, e); });
  window.addEventListener('mousemove', function(e) { if (!page.dialog) mouse(MouseMove, e); });
  // The right button is the game's: the browser's own menu stays away from the game.
  window.addEventListener('contextmenu', function(e) {
    if (e.target === page.canvas || page.dialog) e.preventDefault();
  });
  window.addEventListener('keydown', function(e) {
    if (page.dialog) {
      page.dialog.key(e);
      return;
    }
    if (page.ended) return;
    if (mine[e.keyCode] && !e.ctrlKey && !e.metaKey) e.preventDefault();
    // A held key repeats; the game sees one key down until the real release.
    if (!e.repeat) push([KeyDown, e.keyCode, shift(e)]);
  });
  // A release always reaches the game, also while an overlay has the keyboard: a key held
  // to open the menu is mostly let go while the menu is open. Such a release is marked, as
  // only a key held down on the game's panel comes up there.
  window.addEventListener('keyup', function(e) {
    push([KeyUp, e.keyCode, shift(e), page.dialog ? 1 : 0]);
  });
  window.addEventListener('blur', function() { push([Blur]); });
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') push([Blur]);
  });
  window.addEventListener('resize', function() { push([Resize]); });

  // For the page's tests: the window's state as the game holds it.
  page.describe = function(board) {
    return JSON.parse(UTF8ToString(Module['_morva_describe'](board ? 1 : 0)));
  };
  return page;
})();
