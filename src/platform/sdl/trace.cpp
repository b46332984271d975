#include "platform/sdl/trace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tavrin {
namespace {

int traceFd() {
  static const int fd = [] {
    const char* text = std::getenv("TAVRIN_TRACE_FD");
    return text ? std::atoi(text) : -1;
  }();
  return fd;
}

}  // namespace

bool tracing() {
  return traceFd() >= 0;
}

void traceEvent(const char* name, std::chrono::steady_clock::time_point when) {
  if (!tracing()) return;
  char line[96];
  const long long ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  int n = std::snprintf(line, sizeof line, "%s %lld\n", name, ns);
  if (n > 0 && write(traceFd(), line, size_t(n)) < 0) {
    // The benchmark stopped listening; nothing to do.
  }
}

void traceEvent(const char* name) {
  traceEvent(name, std::chrono::steady_clock::now());
}

}  // namespace tavrin
