#pragma once

class QWidget;

namespace tavrolin {

// A measuring aid for the benchmark, off unless the environment variable
// TAVROLIN_BENCH_REPORT names a file. Then the program writes to that file
// one "name value" line per moment, times in CLOCK_MONOTONIC nanoseconds,
// as each happens:
//   paint_ns      `window` painted for the first time;
//   idle_ns       then the event loop had nothing left to do, followed by
//   maxrss_kb     the peak resident size in KiB;
//   measuring_ns  the list began to work out its column width;
//   width_ns      the column width is known (again), followed by
//   rows          the number of rows it was worked out for;
//   key_ns        the first key pressed in the program;
//   font_ns       the window's font changed (see TAVROLIN_BENCH_FONT).
// At idle the event loop ends (the usual shutdown follows), unless
// TAVROLIN_BENCH_STAY is set: the program then stays until it is told to
// end, and the later moments follow. With TAVROLIN_BENCH_FONT set to
// "family,points" as well, the window takes that font half a second after
// the column width is first known, as the Font command does with the
// font chosen in its dialog.
void armIdleProbe(QWidget *window);

} // namespace tavrolin
