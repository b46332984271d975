#pragma once
// F1 help for wherever the learner is, and the idle timer that reminds, snores and finally
// pauses (the pause itself is in screens/pause_screen.h).
namespace tavrin {

struct Tutor;

void giveHelp(Tutor& tutor);
// Every 500 ms while the main window is in front.
void onIdleTick(Tutor& tutor);

}  // namespace tavrin
