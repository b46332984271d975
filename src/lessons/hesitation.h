#pragma once
// The 200 ms run timer (Timer1): the countdown and clock of a timed run, the running score,
// the end of the run, and the step-by-step prompts for a learner who hesitates.
namespace tavrin {

struct Drill;

void onRunTick(Drill& drill);

}  // namespace tavrin
