#pragma once
// F1 help for wherever the learner is, and the idle timer that reminds, snores and finally
// pauses (the pause steps themselves are in core/pause_steps.h).
namespace tavrin {

struct Tutor;

void giveHelp(Tutor& tutor);
// Every 500 ms while the main window is in front.
void onIdleTick(Tutor& tutor);

}  // namespace tavrin
