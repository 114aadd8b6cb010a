// The tests' page only: the window's state as the game holds it (Describe.cpp), for the
// browser tests, the benchmarks and the screenshot.
Module['morva'].describe = function(board) {
  return JSON.parse(UTF8ToString(Module['_morva_describe'](board ? 1 : 0)));
};
