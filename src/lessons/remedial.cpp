#include "lessons/remedial.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/control_names.h"
#include "core/drill.h"
#include "core/key_catalogue.h"
#include "lessons/exam_scoring.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

constexpr int kExamWords = 5000;
constexpr int kSpaceBarButton = 57;
constexpr int kHighestCharacterCode = 128;
constexpr int kBrailleCellsAsked = 63;  // cells 1..63

// Keyboard: enough data, and the accuracy that earns remedial drills.
constexpr int kLeastAttempts = 20;
constexpr int kKeyboardPass = 90;
// Braille.
constexpr int kLeastBrailleAttempts = 10;
constexpr int kBraillePass = 80;

int toCount(long value) {
  return static_cast<int>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

int percentOf(long right, long total) {
  return static_cast<int>(
      std::nearbyint(static_cast<double>(right) / static_cast<double>(total) * 100));
}

void showScore(Drill& d, int accuracy) {
  const DrillState& s = d.state;
  setScoreCaption(d.form(), "Score: " + std::to_string(s.correctCount) + " / " +
                                std::to_string(s.attemptCount));
  d.form()(control::kItem).setCaption(std::to_string(accuracy) + " %").show();
  // The figures are on the screen while they are said.
  d.effects.repaint();
}

// The section 1 exam words count as presses: each letter typed against the letter wanted, and
// a right space bar for every finished word. Then they are spent.
void foldExamWords(Drill& d) {
  DrillState& s = d.state;
  const auto& targets = s.wordTable.blocks[1];
  const auto& typed = s.wordTable.blocks[2];
  const int last = std::min<int>(s.wordPos - 1, kExamWords);
  auto buttonOf = [&](char c) {
    return d.services.keys.character(static_cast<unsigned char>(c)).button;
  };
  auto count = [&](int expected, int pressed) {
    if (expected < 0 || expected >= kConfusionButtons || pressed < 0 ||
        pressed >= kConfusionButtons)
      return;
    addToCount(s.confusionCounts[static_cast<size_t>(expected)][static_cast<size_t>(pressed)], 1);
  };
  for (int j = 1; j <= last; ++j) {
    const std::string& target = targets[static_cast<size_t>(j)];
    const std::string& word = typed[static_cast<size_t>(j)];
    for (size_t i = 0; i < target.size() && i < word.size(); ++i)
      count(buttonOf(target[i]), buttonOf(word[i]));
    count(kSpaceBarButton, kSpaceBarButton);
  }
  s.wordPos = 0;
  s.firstUnscoredWord = 1;
}

// The highest key code up to 128 whose key sits on button `button`; 0 when none does. Button 0
// belongs to the back-quote key, whose code lies above 128; below it, 0 only marks records
// without a button of their own, so it finds nothing.
int keyCodeOnButton(const KeyCatalogue& keys, int button) {
  if (button == 0) return 0;
  for (int code = kHighestCharacterCode; code > 0; --code)
    if (keys.record(code).button == button) return code;
  return 0;
}

// The characters drilled for a weak key.
std::string charactersOf(const Drill& d, int keyCode) {
  if (d.place.section == Section::kLetters) return std::string(1, static_cast<char>(keyCode));
  if (keyCode == ' ') return " ";
  const KeyRecord& r = d.services.keys.record(keyCode);
  return r.caption + r.shiftedCaption;
}

}  // namespace

void findWeakKeys(Drill& d) {
  DrillState& s = d.state;
  s.remedialKeys.clear();
  s.correctCount = 0;
  s.attemptCount = 0;
  if (d.place.section == Section::kLetters) foldExamWords(d);

  long total = 0;
  long right = 0;
  for (int b = 0; b < kConfusionButtons; ++b)
    for (int p = 0; p < kConfusionButtons; ++p) {
      const int c = s.confusionCounts[static_cast<size_t>(b)][static_cast<size_t>(p)];
      total += c;
      if (b == p) right += c;
    }
  // The 16-bit fields hold at their limit; the accuracy comes from the full sums.
  s.attemptCount = toCount(total);
  s.correctCount = toCount(right);

  for (int b = 0; b < kConfusionButtons; ++b) {
    const auto& row = s.confusionCounts[static_cast<size_t>(b)];
    long presses = 0;
    for (int c : row) presses += c;
    const long wrong = presses - row[static_cast<size_t>(b)];
    if (3 * wrong < presses || wrong <= 1) continue;
    const int code = keyCodeOnButton(d.services.keys, b);
    if (code == 0) continue;
    s.remedialKeys += charactersOf(d, code);
  }

  if (total < kLeastAttempts) s.runCompleted = false;
  if (!s.runCompleted) {
    d.effects.sayPrompt("remedya", Wait::kYes);
    s.remedialKeys.clear();
    d.place.section = Section::kMenu;
    return;
  }

  const int accuracy = percentOf(right, total);
  showScore(d, accuracy);
  d.effects.sayPrompt("overall", Wait::kYes);
  d.effects.sayPrompt(std::to_string(accuracy), Wait::kYes);
  d.effects.sayPrompt("percent", Wait::kNo);
  if (accuracy >= kKeyboardPass) {
    d.effects.sayPrompt(s.remedialKeys.empty() ? "remedyc" : "remedyd", Wait::kNo);
    return;
  }
  d.effects.sayPrompt("remedyb", Wait::kNo);
  d.form()(control::kItem).hide();
  s.wordPos = 0;
  s.firstUnscoredWord = 0;
  d.effects.settleAtMenu();
  s.remedialKeys.clear();
}

void findWeakBrailleCells(Drill& d) {
  DrillState& s = d.state;
  s.attemptCount = 0;
  s.correctCount = 0;
  s.remedialKeys.clear();

  long asked = 0;
  long missed = 0;
  for (int c = 1; c <= kBrailleCellsAsked; ++c) {
    const BrailleCellCount& cell = s.brailleCellCounts[static_cast<size_t>(c)];
    asked += cell.asked;
    missed += cell.missed;
    if (4 * cell.missed > cell.asked && cell.missed > 1) s.remedialKeys += d.braille.text(c);
  }
  s.attemptCount = toCount(asked);
  s.correctCount = toCount(asked - missed);
  for (int c = 1; c <= kBrailleCellsAsked; ++c)
    s.brailleCellCounts[static_cast<size_t>(c)] = BrailleCellCount{};
  s.wordPos = 0;

  int accuracy = 0;
  if (asked > 0) {
    accuracy = percentOf(asked - missed, asked);
    showScore(d, accuracy);
    d.effects.sayText("overall", Wait::kNo);
    d.effects.sayText(std::to_string(accuracy), Wait::kNo);
    d.effects.sayText("percent", Wait::kNo);
  }
  if (asked < kLeastBrailleAttempts) {
    d.effects.sayPrompt("remedya", Wait::kNo);
    s.remedialKeys.clear();
  } else if (accuracy >= kBraillePass) {
    d.effects.sayPrompt(s.remedialKeys.empty() ? "remedyc" : "remedyd", Wait::kNo);
  } else {
    d.effects.sayPrompt("remedyb1", Wait::kNo);
    s.remedialKeys.clear();
    d.form()(control::kItem).hide();
  }
}

}  // namespace tavrin
