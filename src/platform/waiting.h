#pragma once
// Synchronous speech and sound hold the one event thread until they have been heard. Meanwhile
// the desktop must still be served, or it takes the window for hung: repaints, pings, a close
// request, the audio device coming and going. Every such wait calls serveWhileWaiting() at least
// every kWaitServeInterval; the real platform installs what serving means on its event thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tavrin {

inline constexpr std::chrono::milliseconds kWaitServeInterval{20};

// Installs `serve` for the calling thread only (the event thread); an empty function removes it.
// `serve` returns false once the programme is ending, or once the learner pressed a key that
// must not wait behind speech (F12). It must not call the tutor's handlers.
void setWaitServer(std::function<bool()> serve);

// On the thread that installed a server: serves the desktop once and returns false when the wait
// should end at once (the programme is ending, or a key is waiting that must not wait). On any
// other thread (and from within the server itself): returns true and does nothing.
bool serveWhileWaiting();

enum class WaitOutcome { kDone, kDeadlinePassed, kEnding };

// Waits on `changed` until `done()` holds or `deadline` passes, serving the desktop meanwhile;
// `lock` is let go while serving. Ends at once, with kEnding, when the programme is ending.
template <typename Done>
WaitOutcome waitServing(
    std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Done done,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) {
  while (!done()) {
    lock.unlock();
    const bool goOn = serveWhileWaiting();
    lock.lock();
    if (done()) break;
    if (!goOn) return WaitOutcome::kEnding;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return WaitOutcome::kDeadlinePassed;
    changed.wait_until(lock,
                       deadline - now < kWaitServeInterval ? deadline : now + kWaitServeInterval);
  }
  return WaitOutcome::kDone;
}

}  // namespace tavrin
