#pragma once

class QWidget;

namespace tavrolin {

// A measuring aid for the benchmark, off unless the environment variable
// TAVROLIN_BENCH_REPORT names a file. Then, once `window` has been painted
// and the event loop has nothing left to do, the program writes to that
// file the CLOCK_MONOTONIC time in nanoseconds ("idle_ns") and its peak
// resident size in KiB ("maxrss_kb"), one "name value" line each, and ends
// the event loop; the usual shutdown follows.
void armIdleProbe(QWidget *window);

} // namespace tavrolin
