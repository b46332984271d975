#pragma once
// Ending the tutor from outside: SIGTERM (log-out, shut-down), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal went away). No signal handler runs: the three signals are blocked in
// every thread and one thread of our own takes them with sigwait(), so what follows a signal is
// ordinary code. It marks the end as requested, which makes every wait of the event thread
// return at once, and puts a quit event in SDL's queue, which wakes the event loop.
namespace tavrin {

// Call first in main, before any other thread starts: threads inherit the blocked signals.
void takeEndSignals();

// True once an end signal came or requestEnd() was called.
bool endRequested();
void requestEnd();

}  // namespace tavrin
