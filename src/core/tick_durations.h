#pragma once
// Every duration the tutor counts in timer ticks, in one place. The run timer ticks five times
// a second (hesitation hints, a run's clock); the idle timer twice a second (help, snore,
// pause). Changing one changes what the learner hears and when.
#include "platform/timers.h"

namespace tavrin {

inline constexpr int kRunTicksPerSecond = 1000 / timerPeriodMs(TimerId::kRun);
inline constexpr int kIdleTicksPerSecond = 1000 / timerPeriodMs(TimerId::kIdle);

constexpr int runTicks(int seconds) {
  return seconds * kRunTicksPerSecond;
}
constexpr int idleTicks(int seconds) {
  return seconds * kIdleTicksPerSecond;
}

// A run's clock: the first exercise lasts a minute; practice is not timed, its clock only
// has to outlast any practice.
inline constexpr int kFirstRunSeconds = 60;
inline constexpr int kPracticeClockTicks = runTicks(300);

// Idle, whatever the section: practice's reminder, then the snore, then the pause.
inline constexpr int kIdlePracticePromptAt = idleTicks(30);
inline constexpr int kIdleSnoreAt = idleTicks(60);
inline constexpr int kIdlePauseAt = idleTicks(120);
// idleTicks above this means the program is paused.
inline constexpr int kPausedAbove = kIdlePauseAt;

// Hesitation hints of letters and punctuation, counted from the last key: the character, then
// Shift, the base character, hand, finger and row, the whole again after ten seconds.
namespace character_hint {
inline constexpr int kCharacterAt = runTicks(1);
inline constexpr int kShiftAt = runTicks(2);
inline constexpr int kBaseCharacterAt = runTicks(3);
inline constexpr int kHandAt = runTicks(4);
inline constexpr int kFingerAt = runTicks(5);
inline constexpr int kRowAt = runTicks(6);
inline constexpr int kCycle = runTicks(10);
// After a wrong key the character is said again within a second.
inline constexpr int kAfterWrongKey = 2;
// The whole proverb typed: "Enter" soon, and again every four seconds.
inline constexpr int kEnterAt = 2;
inline constexpr int kEnterCycle = runTicks(4);
}  // namespace character_hint

// Shortcuts: the whole shortcut again after four seconds of silence (the count never stands
// below two seconds' worth), and at once after a wrong one.
namespace shortcut_hint {
inline constexpr int kRepeatAt = runTicks(6);
inline constexpr int kAtLeast = runTicks(2);
inline constexpr int kAfterWrongKey = kRepeatAt - 2;
}  // namespace shortcut_hint

// Braille: the character two seconds after the learner's last action, its dots two seconds
// later, again every six seconds.
namespace braille_hint {
inline constexpr int kCharacterAt = runTicks(2);
inline constexpr int kDotsAt = runTicks(4);
inline constexpr int kCycle = runTicks(6);
// In the exam the next character is prompted soon after each chord.
inline constexpr int kExamAfterChord = kCharacterAt - 2;
inline constexpr int kAfterWrongChord = 2;
}  // namespace braille_hint

}  // namespace tavrin
