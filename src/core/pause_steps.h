#pragma once
// The pause: a full-screen picture over whatever is in front, until a key resumes. The idle
// count carries it: above kPausedAbove while paused.
#include <string>
#include <string_view>

#include "core/activity.h"
#include "core/effects.h"
#include "core/tick_durations.h"

namespace tavrin {

// Shows the pause picture, cuts short what is being said and says "paused".
void pauseStep(Effects& effects, int& idleTicks);
// Hides the pause picture, clears the idle count, cuts short what is being said, draws the
// screen and says "resumed", heard to the end.
void resumeStep(Effects& effects, int& idleTicks);

// The pause as an activity over whatever the learner was doing: it comes in front with the
// pause step, and a key, a key let go or a click resumes. The activity beneath keeps its
// place; the shell holds its run timer's ticks back meanwhile (a paused run loses no time).
class PauseActivity final : public Activity {
 public:
  explicit PauseActivity(int& idleTicks) : idleTicks_(idleTicks) {}

  bool inFront() const { return idleTicks_ > kPausedAbove; }
  void enter(Effects& effects) override { pauseStep(effects, idleTicks_); }
  void keyDown(int /*keyCode*/, int /*modifiers*/, Effects& effects) override {
    resumeStep(effects, idleTicks_);
  }
  void keyUp(int /*keyCode*/, int /*modifiers*/, Effects& effects) override {
    resumeStep(effects, idleTicks_);
  }
  void click(std::string_view /*control*/, int /*index*/, Effects& effects) override {
    resumeStep(effects, idleTicks_);
  }
  // F1 resumes, as any key does: the pause has no help of its own.
  std::string helpPrompt() const override { return {}; }

 private:
  int& idleTicks_;  // the shell's idle count, above kPausedAbove while paused
};

}  // namespace tavrin
