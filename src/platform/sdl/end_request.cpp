#include "platform/sdl/end_request.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/sdl/trace.h"
#include "platform/slow_step.h"

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> gEndRequested{false};

// What the watchdog keeps an eye on.
struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  bool running = false;                    // takeEndSignals() has started the watchdog
  std::optional<Clock::time_point> endBy;  // an end signal came: gone by then
  int signal = 0;
  bool ended = false;                       // the ordered end is over
  std::optional<Clock::time_point> stepBy;  // a limited step is under way: back by then
  std::string stepFailure;
};

// Never destroyed: the watchdog uses it until the process is gone.
Watch& watch() {
  static Watch* w = new Watch;
  return *w;
}

sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// Says the last line and ends the process. The event thread may be stuck anywhere, so nothing
// here takes a lock it might hold: no stdio, no allocation.
[[noreturn]] void endNow(const char* line, int status) {
  const size_t length = std::strlen(line);
  if (::write(STDERR_FILENO, line, length) < 0 || ::write(STDERR_FILENO, "\n", 1) < 0) {
    // stderr is gone; the end goes on all the same.
  }
  traceEvent("ended_at_once");
  ::_exit(status);
}

void watchOverTheEnd() {
  Watch& w = watch();
  std::unique_lock<std::mutex> lock(w.mutex);
  for (;;) {
    std::optional<Clock::time_point> next = w.ended ? std::nullopt : w.endBy;
    if (w.stepBy && (!next || *w.stepBy < *next)) next = w.stepBy;
    if (!next) {
      w.changed.wait(lock);
      continue;
    }
    w.changed.wait_until(lock, *next);
    const Clock::time_point now = Clock::now();
    if (w.endBy && !w.ended && now >= *w.endBy) {
      const char* held = SlowStep::current();
      const double seconds = double(kEndBudget.count()) / 1000.0;
      char line[256];
      if (held)
        std::snprintf(line, sizeof line,
                      "tavrin: ended on %s at once: %s did not answer within %.1f s",
                      signalName(w.signal), held, seconds);
      else
        std::snprintf(
            line, sizeof line,
            "tavrin: ended on %s at once: the tutor had not finished closing within %.1f s",
            signalName(w.signal), seconds);
      endNow(line, 0);
    }
    if (w.stepBy && now >= *w.stepBy) endNow(w.stepFailure.c_str(), 1);
  }
}

}  // namespace

void takeEndSignals() {
  const sigset_t set = endSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  {
    std::lock_guard<std::mutex> lock(watch().mutex);
    watch().running = true;
  }
  std::thread(watchOverTheEnd).detach();
  std::thread([set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      {
        Watch& w = watch();
        std::lock_guard<std::mutex> lock(w.mutex);
        if (!w.endBy) {
          w.endBy = Clock::now() + kEndBudget;
          w.signal = signal;
        }
        w.changed.notify_all();
      }
      requestEnd();
    }
  }).detach();
}

bool endRequested() {
  return gEndRequested.load();
}

void requestEnd() {
  gEndRequested = true;
  // Wakes the event loop; before SDL's events are up this fails harmlessly, and the loop looks
  // at endRequested() before it first waits.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void endCompleted() {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.ended = true;
  w.changed.notify_all();
}

StepLimit::StepLimit(std::chrono::milliseconds limit, std::string failure) {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.running) return;
  w.stepBy = Clock::now() + limit;
  w.stepFailure = std::move(failure);
  w.changed.notify_all();
}

StepLimit::~StepLimit() {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.stepBy.reset();
  w.changed.notify_all();
}

}  // namespace tavrin
