#pragma once
// Timer bookkeeping shared by the real event loop and the simulator. A timer keeps to the grid
// of its period from the moment it was enabled; when the thread was blocked past several ticks,
// it fires once and then waits for its next grid point, as a desktop toolkit's timers do.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/timers.h"

namespace tavrin {

class TimerSchedule : public Timers {
 public:
  // `now` gives the current time in milliseconds.
  explicit TimerSchedule(std::function<int64_t()> now) : now_(std::move(now)) {}

  void setEnabled(TimerId id, bool enabled) override;
  bool isEnabled(TimerId id) const override;

  // Lets a timer fire up to `ms` after its moment, so that it can share another timer's wake-up
  // (its grid is kept: the next moment is a period after the last, not after the firing).
  void setSlack(TimerId id, int ms);

  // When the thread must wake next: the earliest due time of an enabled timer plus its slack.
  std::optional<int64_t> nextDue() const;
  // The enabled timer due first at or before `time` (ties go to the lower id), if any; its due
  // time moves on to its next grid point after `time`.
  std::optional<TimerId> takeDue(int64_t time);

 private:
  struct Entry {
    bool enabled = false;
    int64_t due = 0;
    int slack = 0;
  };
  std::function<int64_t()> now_;
  std::array<Entry, static_cast<size_t>(TimerId::kCount)> entries_{};
};

}  // namespace tavrin
