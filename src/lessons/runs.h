#pragma once
// The parts of the keyboard sections: the begin prompt, practice, the timed runs, the run
// timer and the results.
#include <cstdint>

namespace tavrin {

struct Tutor;

// Keys received by the begin button while it is shown.
void cmdBegin_KeyDown(Tutor& tutor, int16_t keyCode, int16_t modifiers);
// Keys of sections 1 to 3 once a part has been entered (phase not 0).
void runKeyDown(Tutor& tutor, int16_t keyCode, int16_t modifiers);
// The 200 ms run timer: clock, score, hesitation prompts and the end of each run.
void Timer1_Timer(Tutor& tutor);
// Ends a run (or a skipped part) and sets up what comes next.
void feedback(Tutor& tutor);

}  // namespace tavrin
