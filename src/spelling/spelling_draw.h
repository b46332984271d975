#pragma once
// Drawing the word of a spelling question, and spelling a word out letter by letter. Plain
// functions of their inputs so the rules can be checked without a window.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/random_source.h"

namespace tavrin {

// The kinds of spelling test, as `spelling.kind` holds them in the spelling section.
inline constexpr int kSpellNone = 0;
inline constexpr int kSpellRightOrWrong = 1;
inline constexpr int kSpellMultipleChoice = 2;
inline constexpr int kSpellStraight = 3;

// Rows of the built-in pairs list (right or wrong, multiple choice) and words of the built-in
// straight test.
inline constexpr int kSpellPairCount = 248;
inline constexpr int kSpellWordCount = 562;

// Past this many characters the asked list starts again, so a learner who keeps skipping can
// never run out of words to draw.
inline constexpr std::size_t kAskedListLimit = 400;

struct DrawnQuestion {
  int row = 0;  // row of the pairs list or number of the word
  // Right or wrong: 1 shows the correct spelling, 2 the misspelling. Multiple choice: 1 puts the
  // misspelling on answer line 0 and the correct spelling on line 1, 0 the other way round.
  // Straight spelling: unused (0).
  int choice = 0;
};

// True when `number` was asked already: the list holds TAB, then each number and a TAB, and
// only a whole number between two TABs matches (17 does not match 170).
bool askedBefore(std::string_view askedList, int number);

// Draws a number 1..`count` not yet in `askedList` for a test of that kind, records it there,
// and draws the right-or-wrong coin or the multiple-choice order. When every number has been
// asked (a short list and a learner who skips), the list starts again. Without `count` the
// built-in list's size for the kind.
DrawnQuestion drawQuestion(int kind, std::string& askedList, RandomSource& random, int count = 0);

// The letters of the word in upper case, joined by a comma and a space ("C, A, T").
std::string spelledOut(std::string_view word);

// ASCII lower case of a word.
std::string lowerCased(std::string_view word);

}  // namespace tavrin
