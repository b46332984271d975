#pragma once
// A drill: the timed runs of items that the keyboard sections and the Braille section share
// (practice, exercise, test, exam, remedial). `DrillState` is what one section's drill keeps;
// the activity that runs it owns it. `Drill` is what the drill's steps work through: that
// state, the shared services, the effects they answer with, and the few values of the learner's
// place that the shell keeps and a drill reads or moves on.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/braille_table.h"
#include "core/effects.h"
#include "core/services.h"
#include "core/tick_durations.h"
#include "voice/prompt_catalogue.h"

namespace tavrin {

inline constexpr int kConfusionButtons = 88;
inline constexpr int kWordTableSize = 5001;  // words 1..5000; index 0 unused
inline constexpr int kBrailleCells = 64;

// One block of exam words, 1..5000 (index 0 unused). It takes its memory the first time a word
// is written, so a drill that never reaches an exam (and the block the other drill types into)
// costs nothing; a word never written reads as empty.
class WordBlock {
 public:
  std::string& operator[](std::size_t word) {
    if (words_.empty()) words_.resize(kWordTableSize);
    return words_[word];
  }
  const std::string& operator[](std::size_t word) const {
    static const std::string kNone;
    return word < words_.size() ? words_[word] : kNone;
  }

 private:
  std::vector<std::string> words_;
};

struct WordTable {
  // Block 1 target words (upper case), block 2 typed in section 1, block 3 typed in Braille.
  std::array<WordBlock, 4> blocks;
};

struct BrailleCellCount {
  int asked = 0;
  int missed = 0;
};

// Counts are 16-bit as the kept results always were: they stop at INT16_MAX.
struct DrillState {
  std::string currentItem;  // the item asked for, one character (or a proverb's row number)
  int itemPos = 0;          // 1-based place in the item or word being typed; 0 nothing due
  int expectedCell = 0;
  int lastItemCode = 0;
  int drawsSinceSpace = 0;
  int hesitationTicks = 0;
  int runSeconds = 0;
  int ticksLeft = 0;
  int secondsLeft = 0;
  int correctCount = 0;
  int attemptCount = 0;
  int tryNumber = 0;
  int wordPos = 0;
  int firstUnscoredWord = 0;
  int proverbIndex = 0;
  WordTable wordTable;
  // What the learner typed for each proverb row of the proverb exam.
  std::vector<std::string> proverbAnswers;
  std::array<std::array<int, kConfusionButtons>, kConfusionButtons> confusionCounts{};
  std::array<BrailleCellCount, kBrailleCells> brailleCellCounts{};
  bool runCompleted = false;  // a run of section 1 or 2 ended without Esc
  std::string remedialKeys;
  bool practiceCapsLock = false;  // practice's own idea of Caps Lock, toggled by its key
  // The shortcuts section's Esc, F1 or F12 pressed once, waiting for its second press.
  int shortcutPending = 0;
};

// What the shell keeps of where the learner is, which a drill reads and moves on: the section
// and part, whether a part waits or runs, the idle count (a chord let go is activity), the
// keys pressed since the part began, and whether F4 has swapped the colours.
struct DrillPlace {
  Section& section;
  Part& part;
  Phase& phase;
  int& idleTicks;
  int& keyCount;
  const bool& coloursSwapped;
};

struct Drill {
  DrillState& state;
  DrillPlace place;
  Services services;
  Effects& effects;
  const BrailleTable& braille;
  const PromptCatalogue& prompts;

  Form& form() { return effects.screen(); }
  bool keyClickOn() const { return services.settings.keyClick == "On"; }
};

}  // namespace tavrin
