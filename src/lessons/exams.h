#pragma once
// The exam part of sections 1, 2 and 4: the dictated words and proverbs, the keys typed while
// an exam runs, and the scoring of what was typed at the end of each exam run.
#include <cstdint>

namespace tavrin {

struct Drill;

// A section reaches its exam: 5000 target words are drawn from the word list (never the same
// word twice in a row) and the typed words of sections 1 and 4 are cleared.
void examSetUp(Drill& drill);
// The space bar starts an exam run (before the common run start steps: item position and try
// 1, begin button hidden, running). Section 1 shows and says the current word and lights its
// first letter; section 2 clears every answer and the run's counts, then shows and says a
// proverb. Section 4 brings up its words itself.
void examStart(Drill& drill);
// Each key of an exam run, after the run's common first steps: the words exam keeps the letters
// and moves on at the space bar or Enter; the proverb exam keeps the typed text, says the next
// word at each space and moves to another proverb at Enter or the captured Ctrl+Esc.
void examKeyDown(Drill& drill, int keyCode, int modifiers);
// Word scoring (sections 1 and 4): recounts `correctCount` and `attemptCount` from the words
// finished since the last run end (typed words of block 2, or block 3 in section 4); the word
// being typed waits for the next run.
void scoreWords(Drill& drill);
// Proverb scoring (section 2): adds every answer still waiting to the run's counts (which
// the run started at 0 and which already hold any answer scored when its proverb came up
// again), records the confusions, and clears the answers.
void scoreProverbAnswers(Drill& drill);

}  // namespace tavrin
