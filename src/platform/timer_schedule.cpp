#include "platform/timer_schedule.h"

namespace tavrin {

void TimerSchedule::setEnabled(TimerId id, bool enabled) {
  Entry& e = entries_[static_cast<size_t>(id)];
  if (enabled == e.enabled) return;
  e.enabled = enabled;
  if (enabled) e.due = now_() + timerPeriodMs(id);
}

bool TimerSchedule::isEnabled(TimerId id) const {
  return entries_[static_cast<size_t>(id)].enabled;
}

void TimerSchedule::setSlack(TimerId id, int ms) {
  entries_[static_cast<size_t>(id)].slack = ms;
}

std::optional<int64_t> TimerSchedule::nextDue() const {
  std::optional<int64_t> best;
  for (const Entry& e : entries_)
    if (e.enabled && (!best || e.due + e.slack < *best)) best = e.due + e.slack;
  return best;
}

std::optional<TimerId> TimerSchedule::takeDue(int64_t time) {
  std::optional<size_t> pick;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.enabled && e.due <= time && (!pick || e.due < entries_[*pick].due)) pick = i;
  }
  if (!pick) return std::nullopt;
  Entry& e = entries_[*pick];
  const int64_t period = timerPeriodMs(static_cast<TimerId>(*pick));
  // Missed ticks are not made up: the next one is the first grid point after `time`.
  e.due += period * ((time - e.due) / period + 1);
  return static_cast<TimerId>(*pick);
}

}  // namespace tavrin
