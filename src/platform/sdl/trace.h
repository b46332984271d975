#pragma once
// Instrumentation for the benchmarks of the real programme. When the environment names an open
// file descriptor in TAVRIN_TRACE_FD, moments such as "frame", "key", "click" and "speech" are
// written to it as lines "NAME NANOSECONDS" (CLOCK_MONOTONIC). Otherwise nothing happens.
#include <chrono>

namespace tavrin {

bool tracing();
void traceEvent(const char* name);
void traceEvent(const char* name, std::chrono::steady_clock::time_point when);

}  // namespace tavrin
