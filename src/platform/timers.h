#pragma once
// The window timers. Each fires on its own period from the moment it was enabled. While the
// event thread is blocked (synchronous speech or sound) ticks do not pile up: afterwards each
// timer fires at most once, then keeps to its period.
namespace tavrin {

enum class TimerId { kRun, kWelcome, kIdle, kSettingsEngine, kCount };

// Periods in milliseconds: Timer1 200, Timer2 500, Timer3 500, the settings screen's 20.
constexpr int timerPeriodMs(TimerId id) {
  switch (id) {
    case TimerId::kRun:
      return 200;
    case TimerId::kWelcome:
    case TimerId::kIdle:
      return 500;
    case TimerId::kSettingsEngine:
      return 20;
    default:
      return 1000;
  }
}

class Timers {
 public:
  virtual ~Timers() = default;
  // Enabling a disabled timer starts a fresh period; enabling an enabled one changes nothing.
  virtual void setEnabled(TimerId id, bool enabled) = 0;
  virtual bool isEnabled(TimerId id) const = 0;
};

}  // namespace tavrin
