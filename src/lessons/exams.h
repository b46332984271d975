#pragma once
// The exam part of sections 1, 2 and 4: the dictated words and proverbs, the keys typed while
// an exam runs, and the scoring of what was typed at the end of each exam run.
#include <cstdint>

namespace tavrin {

struct Tutor;

// A section reaches its exam: the target words are drawn and the typed words cleared.
void examSetUp(Tutor& tutor);
// The space bar starts an exam run (before the common run start steps: item position and try
// 1, begin button hidden, running).
void examStart(Tutor& tutor);
// Each key of an exam run, after the run's common first steps.
void examKeyDown(Tutor& tutor, int16_t keyCode, int16_t modifiers);
// Word scoring (sections 1 and 4): recounts `correctCount` and `attemptCount` at a run end.
void scoreWords(Tutor& tutor);
// Proverb scoring (section 2): recounts `correctCount` and `attemptCount` at a run end.
void proscore(Tutor& tutor);

}  // namespace tavrin
