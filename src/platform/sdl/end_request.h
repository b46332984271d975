#pragma once
// Ending the tutor from outside: SIGTERM (log-out, shut-down), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal went away). No signal handler runs: the three signals are blocked in
// every thread and one thread of our own takes them with sigwait(), so what follows a signal is
// ordinary code. It marks the end as requested, which makes every wait of the event thread
// return at once, and puts a quit event in SDL's queue, which wakes the event loop.
//
// A watchdog makes sure the tutor is gone soon after a signal whatever the event thread is
// doing: when the ordered end (the loop over, the keyboard given back, the window closed) has
// not finished within kEndBudget, because the event thread is held by something that does not
// come back (a frozen display server, a disk that does not answer), it says so on stderr and ends
// the process itself. Nothing is lost by that: settings and results are kept as they are made,
// and as the process goes the sound stops and the desktop takes the keyboard back.
#include <chrono>
#include <string>

namespace tavrin {

inline constexpr std::chrono::milliseconds kEndBudget{800};

// Call first in main, before any other thread starts: threads inherit the blocked signals.
void takeEndSignals();

// True once an end signal came or requestEnd() was called.
bool endRequested();
void requestEnd();

// The ordered end is over (the window is closed): the watchdog stands down.
void endCompleted();

// Guards a step of the event thread that waits on the world outside and must not wait for ever
// (opening the display): when it has not come back within `limit`, `failure` is written to
// stderr and the process ends with status 1. Needs takeEndSignals(); without it, does nothing.
class StepLimit {
 public:
  StepLimit(std::chrono::milliseconds limit, std::string failure);
  ~StepLimit();
  StepLimit(const StepLimit&) = delete;
  StepLimit& operator=(const StepLimit&) = delete;
};

}  // namespace tavrin
