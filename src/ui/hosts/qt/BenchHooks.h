// What the benchmarks need from the real program, built into it only when the benchmarks are built.
#pragma once

class QWidget;

namespace tk::qt {

/// Installs the benchmarks' hooks on the program's window, as the environment asks:
/// MORVA_BENCH_QUIT_AFTER_FIRST_PAINT=1 ends the program once the window has been painted
/// for the first time (the start-up benchmark). Built only with MORVA_BUILD_BENCH.
void InstallBenchHooks(QWidget& window);

} // namespace tk::qt
