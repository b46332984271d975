#pragma once
// Scoring what was typed in an exam, apart from the session: one dictated word against its
// target, one proverb answer against its proverb. Nothing is judged while the learner types;
// these rules run at the end of each exam run (and for a proverb answer about to be replaced).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/drill.h"

namespace tavrin {

class KeyCatalogue;

using ConfusionCounts = std::array<std::array<int, kConfusionButtons>, kConfusionButtons>;

struct ExamScore {
  int correct = 0;
  int attempts = 0;
};

// One character as the scoring compared it: the character asked for and what was typed for it
// (empty when nothing was). The learner's history keeps these as the exam's keys and mistakes.
struct ComparedCharacter {
  char expected = 0;
  std::string typed;
};
using ComparedCharacters = std::vector<ComparedCharacter>;

// A dictated word (both upper case). Typed exactly: the target's length plus the ending space,
// right and attempted. Otherwise every typed character is attempted and is right when it equals
// the target's character at its place (past the target's end it meets a space), and the
// ending space counts once more on both sides. Each character compared (the ending space among
// them) is added to `compared` when it is given.
ExamScore scoreWord(std::string_view target, std::string_view typed,
                    ComparedCharacters* compared = nullptr);

// Common letters of a typed word and a proverb word: walking both from the front, equal first
// characters count and are both dropped; otherwise the first character of the longer word is
// dropped (of the proverb word when both are as long). Ends when the typed word is used up.
int commonLetters(std::string_view typed, std::string_view proverbWord);

// One proverb answer (not empty) against its proverb. Right characters and confusions are
// counted into `confusion` by the buttons of the character table; a character the table does
// not hold (the pound sign, for one) counts as button 0. `compared`, when given, gets each
// proverb character the answer was measured against: those of words typed in their place, and
// for a word typed elsewhere those of the proverb word it was taken for (by place when the typed
// word is at least as long, otherwise whether it holds them); the spaces between are not keys
// asked for one by one and are left out.
ExamScore scoreProverb(const KeyCatalogue& keys, std::string_view proverb, std::string_view answer,
                       ConfusionCounts& confusion, ComparedCharacters* compared = nullptr);

// Adds `amount` to a 16-bit count, held at the count's limits instead of wrapping.
void addToCount(int& count, int amount);

}  // namespace tavrin
