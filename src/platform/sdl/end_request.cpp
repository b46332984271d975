#include "platform/sdl/end_request.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace tavrin {
namespace {

std::atomic<bool> gEndRequested{false};

sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void takeEndSignals() {
  const sigset_t set = endSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) == 0) requestEnd();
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

}  // namespace tavrin
