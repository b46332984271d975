#include "lessons/hesitation.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/braille_table.h"
#include "core/control_names.h"
#include "core/drill.h"
#include "core/key_catalogue.h"
#include "lessons/drill_selection.h"
#include "lessons/run_results.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

bool isExam(const Drill& d) {
  return d.place.part == Part::kExam;
}

std::string clockText(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60),
                static_cast<int>(seconds % 60));
  return text;
}

// The character at 1-based position `pos` of `text`; empty beyond either end.
std::string characterAt(const std::string& text, int pos) {
  if (pos < 1 || static_cast<size_t>(pos) > text.size()) return {};
  return text.substr(static_cast<size_t>(pos - 1), 1);
}

const std::string& examWord(const DrillState& s) {
  static const std::string kNone;
  if (s.wordPos < 0 || s.wordPos >= kWordTableSize) return kNone;
  return s.wordTable.blocks[1][static_cast<size_t>(s.wordPos)];
}

const std::string& proverbText(const Drill& d) {
  static const std::string kNone;
  const int n = d.state.proverbIndex;
  if (n < 0 || static_cast<size_t>(n) >= d.services.material.proverbs.size()) return kNone;
  return d.services.material.proverbs[static_cast<size_t>(n)].text;
}

// Braille: the item two seconds after the learner's last action, its dots two seconds later.
void brailleHints(Drill& d) {
  DrillState& s = d.state;
  ++s.hesitationTicks;
  if (s.hesitationTicks >= braille_hint::kCycle) s.hesitationTicks = 0;
  if (s.currentItem.empty()) return;
  if (s.hesitationTicks == braille_hint::kCharacterAt)
    d.effects.sayPrompt(
        s.currentItem == " " ? std::string("k_space") : BrailleTable::promptKey(s.currentItem),
        Wait::kNo);
  if (s.hesitationTicks == braille_hint::kDotsAt) {
    const int cell = d.braille.cellOf(s.currentItem);
    if (cell > 0) d.effects.sayPrompt("b_" + std::to_string(cell), Wait::kNo);
  }
}

// Shortcuts: the whole shortcut again every four seconds of silence.
void shortcutHints(Drill& d) {
  DrillState& s = d.state;
  if (s.currentItem.empty()) return;
  ++s.hesitationTicks;
  if (s.hesitationTicks >= shortcut_hint::kRepeatAt) {
    sayShortcut(d, shortcutOfItem(d));
    s.hesitationTicks = 0;
  }
}

// Letters and punctuation: the character, Shift, the base character, hand, finger and row.
void characterHints(Drill& d) {
  DrillState& s = d.state;
  std::string target;
  if (isExam(d) && d.place.section == Section::kLetters)
    target = characterAt(examWord(s), s.itemPos);
  else if (isExam(d) && d.place.section == Section::kPunctuation)
    target = characterAt(proverbText(d), s.itemPos);
  else
    target = s.currentItem.substr(0, 1);
  if (d.place.section == Section::kLetters)
    for (char& c : target) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool space = target.empty() || target == " ";

  // The whole proverb typed: only Enter is left to press.
  if (isExam(d) && d.place.section == Section::kPunctuation &&
      s.itemPos > static_cast<int>(proverbText(d).size())) {
    if (s.hesitationTicks == character_hint::kEnterAt) d.effects.sayPrompt("k_enter", Wait::kNo);
    ++s.hesitationTicks;
    if (s.hesitationTicks > character_hint::kEnterCycle) s.hesitationTicks = 1;
    return;
  }

  const auto key = d.services.keys.keyOfCharacter(space ? std::string("Space") : target);
  if (!key) return;  // a character no key types gets no hints
  const KeyHint hint = d.services.keys.hint(key->keyCode);
  // The exam names the next character sooner than the drills.
  if (isExam(d) && s.hesitationTicks == character_hint::kAfterWrongKey)
    s.hesitationTicks = character_hint::kCharacterAt;
  int& h = s.hesitationTicks;
  if (h == character_hint::kCharacterAt)
    d.effects.sayPrompt(characterPromptKey(d, space ? ' ' : static_cast<unsigned char>(target[0])),
                        Wait::kNo);
  if (h == character_hint::kShiftAt) {
    if (key->shifted)
      d.effects.sayPrompt("k_shift", Wait::kNo);
    else
      h = character_hint::kHandAt;
  }
  if (h == character_hint::kBaseCharacterAt && !key->baseCaption.empty())
    d.effects.sayPrompt("a_" + std::to_string(static_cast<unsigned char>(key->baseCaption[0])),
                        Wait::kNo);
  if (!space) {
    if (h == character_hint::kHandAt) d.effects.sayPrompt(hint.hand, Wait::kNo);
    if (h == character_hint::kFingerAt) d.effects.sayPrompt(hint.finger, Wait::kNo);
    if (h == character_hint::kRowAt) d.effects.sayPrompt(hint.row, Wait::kNo);
  } else if (h == character_hint::kHandAt) {
    d.effects.sayPrompt("thumbs", Wait::kNo);
  }
  ++h;
  if (h > character_hint::kCycle) h = 1;
}

}  // namespace

void onRunTick(Drill& d) {
  DrillState& s = d.state;
  if (d.place.section == Section::kShortcuts && s.hesitationTicks < shortcut_hint::kAtLeast)
    s.hesitationTicks = shortcut_hint::kAtLeast;
  if (d.place.phase == Phase::kSkip) {
    // Answers the Esc that ended the part.
    endRun(d);
    return;
  }
  if (d.place.part == Part::kPractice || d.place.phase != Phase::kRunning) return;
  // The hints, and the results when the time has run out, answer no key.
  d.effects.speakUnasked();
  if (s.ticksLeft > 0) --s.ticksLeft;
  if (s.ticksLeft <= 0) {
    endRun(d);
    return;
  }
  s.secondsLeft =
      static_cast<int32_t>(std::nearbyint(s.ticksLeft / static_cast<double>(kRunTicksPerSecond)));
  d.form()(control::kClock).setCaption(clockText(s.secondsLeft));
  showRunScore(d.form(), s.correctCount, s.attemptCount);
  if (d.place.section == Section::kBraille)
    brailleHints(d);
  else if (d.place.section == Section::kShortcuts)
    shortcutHints(d);
  else
    characterHints(d);
}

}  // namespace tavrin
