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
// `serve` returns false once the programme is ending. It must not call the tutor's handlers.
void setWaitServer(std::function<bool()> serve);

// On the thread that installed a server: serves the desktop once and returns false when the wait
// should end at once because the programme is ending. On any other thread (and from within the
// server itself): returns true and does nothing.
bool serveWhileWaiting();

// Waits on `changed` until `done()` holds, serving the desktop meanwhile; `lock` is released
// while serving. False when the wait was cut short: the programme is ending or `deadline` passed.
template <typename Done>
bool waitServing(
    std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Done done,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) {
  while (!done()) {
    lock.unlock();
    const bool goOn = serveWhileWaiting();
    lock.lock();
    if (!goOn) return done();
    if (done()) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    changed.wait_until(lock,
                       deadline - now < kWaitServeInterval ? deadline : now + kWaitServeInterval);
  }
  return true;
}

}  // namespace tavrin
