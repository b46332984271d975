#pragma once
// F1 help for wherever the learner is, the pause behind a full-screen picture, and the idle
// timer that reminds, snores and finally pauses.
namespace tavrin {

struct Tutor;

void givehelp(Tutor& tutor);
void pauseStep(Tutor& tutor);
void resumeStep(Tutor& tutor);
// Every 500 ms while the main window is in front.
void Timer3_Timer(Tutor& tutor);

}  // namespace tavrin
