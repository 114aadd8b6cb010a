// The tests' page only: the window as the layer describes it (tk::DescribeWindow, through
// Describe.cpp) with the game's few records, in the shape the browser tests, the benchmarks
// and the screenshot read, with every place in CSS pixels.
Module['morva'].describe = function(board) {
  var d = JSON.parse(UTF8ToString(Module['_morva_describe'](board ? 1 : 0)));
  var w = d.window, c = w.controls;
  var css = function(r) { return r.map(function(v) { return v / d.dpr; }); };
  var label = function(name) { return c[name] || { caption: '', visible: false, enabled: false, place: [0, 0, 0, 0] }; };
  var s = {
    ended: d.ended,
    enabled: w.form.enabled,
    tiles: w.board.count,
    rowLen: d.rowLen,
    selected: d.selected,
    mode: d.mode,
    keyHeld: d.keyHeld,
    panelColour: c.Tools.back,
    panel: css(c.Tools.rect),
    grid: css(w.board.cell),
    selectedText: label('lSelected').caption,
    message: label('lMessages').caption,
    buttons: [0, 1, 2, 3, 4].map(function(i) {
      var b = label('lButton(' + i + ')');
      return { caption: b.caption, visible: b.visible, enabled: b.enabled, rect: css(b.place) };
    })
  };
  if (board) {
    s.pictures = w.board.pictures;
    s.owners = d.owners;
  }
  return s;
};
