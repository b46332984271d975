#include "lessons/hesitation.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/braille_table.h"
#include "core/control_names.h"
#include "core/key_catalogue.h"
#include "core/tutor.h"
#include "lessons/drill_selection.h"
#include "lessons/run_results.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

bool isExam(const TutorSession& s) {
  return s.part == Part::kExam;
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

const std::string& examWord(const TutorSession& s) {
  static const std::string kNone;
  if (s.wordPos < 0 || s.wordPos >= kWordTableSize) return kNone;
  return s.wordTable.blocks[1][static_cast<size_t>(s.wordPos)];
}

const std::string& proverbText(const Tutor& t) {
  static const std::string kNone;
  const int n = t.session.proverbIndex;
  if (n < 0 || static_cast<size_t>(n) >= t.material.proverbs.size()) return kNone;
  return t.material.proverbs[static_cast<size_t>(n)].text;
}

// Braille: the item two seconds after the learner's last action, its dots two seconds later.
void brailleHints(Tutor& t) {
  TutorSession& s = t.session;
  ++s.hesitationTicks;
  if (s.hesitationTicks >= braille_hint::kCycle) s.hesitationTicks = 0;
  if (s.currentItem.empty()) return;
  if (s.hesitationTicks == braille_hint::kCharacterAt)
    t.sayPromptAsync(s.currentItem == " " ? std::string("k_space")
                                          : BrailleTable::promptKey(s.currentItem));
  if (s.hesitationTicks == braille_hint::kDotsAt) {
    const int cell = t.braille.cellOf(s.currentItem);
    if (cell > 0) t.sayPromptAsync("b_" + std::to_string(cell));
  }
}

// Shortcuts: the whole shortcut again every four seconds of silence.
void shortcutHints(Tutor& t) {
  TutorSession& s = t.session;
  if (s.currentItem.empty()) return;
  ++s.hesitationTicks;
  if (s.hesitationTicks >= shortcut_hint::kRepeatAt) {
    sayShortcut(t, shortcutOfItem(t));
    s.hesitationTicks = 0;
  }
}

// Letters and punctuation: the character, Shift, the base character, hand, finger and row.
void characterHints(Tutor& t) {
  TutorSession& s = t.session;
  std::string target;
  if (isExam(s) && s.section == Section::kLetters)
    target = characterAt(examWord(s), s.itemPos);
  else if (isExam(s) && s.section == Section::kPunctuation)
    target = characterAt(proverbText(t), s.itemPos);
  else
    target = s.currentItem.substr(0, 1);
  if (s.section == Section::kLetters)
    for (char& c : target) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool space = target.empty() || target == " ";

  // The whole proverb typed: only Enter is left to press.
  if (isExam(s) && s.section == Section::kPunctuation &&
      s.itemPos > static_cast<int>(proverbText(t).size())) {
    if (s.hesitationTicks == character_hint::kEnterAt) t.sayPromptAsync("k_enter");
    ++s.hesitationTicks;
    if (s.hesitationTicks > character_hint::kEnterCycle) s.hesitationTicks = 1;
    return;
  }

  const auto key = t.keys.keyOfCharacter(space ? std::string("Space") : target);
  if (!key) return;  // a character no key types gets no hints
  const KeyHint hint = t.keys.hint(key->keyCode);
  // The exam names the next character sooner than the drills.
  if (isExam(s) && s.hesitationTicks == character_hint::kAfterWrongKey)
    s.hesitationTicks = character_hint::kCharacterAt;
  int& h = s.hesitationTicks;
  if (h == character_hint::kCharacterAt)
    t.sayPromptAsync(characterPromptKey(t, space ? ' ' : static_cast<unsigned char>(target[0])));
  if (h == character_hint::kShiftAt) {
    if (key->shifted)
      t.sayPromptAsync("k_shift");
    else
      h = character_hint::kHandAt;
  }
  if (h == character_hint::kBaseCharacterAt && !key->baseCaption.empty())
    t.sayPromptAsync("a_" + std::to_string(static_cast<unsigned char>(key->baseCaption[0])));
  if (!space) {
    if (h == character_hint::kHandAt) t.sayPromptAsync(hint.hand);
    if (h == character_hint::kFingerAt) t.sayPromptAsync(hint.finger);
    if (h == character_hint::kRowAt) t.sayPromptAsync(hint.row);
  } else if (h == character_hint::kHandAt) {
    t.sayPromptAsync("thumbs");
  }
  ++h;
  if (h > character_hint::kCycle) h = 1;
}

}  // namespace

void onRunTick(Tutor& t) {
  if (!t.isActiveScreen()) return;
  TutorSession& s = t.session;
  if (s.section == Section::kShortcuts && s.hesitationTicks < shortcut_hint::kAtLeast)
    s.hesitationTicks = shortcut_hint::kAtLeast;
  // A paused run loses no time and gives no hints.
  if (s.paused()) return;
  if (s.phase == Phase::kSkip) {
    // Answers the Esc that ended the part.
    endRun(t);
    return;
  }
  if (s.part == Part::kPractice || s.phase != Phase::kRunning) return;
  // The hints, and the results when the time has run out, answer no key.
  const Speaker::Unasked unasked(t.speaker);
  if (s.ticksLeft > 0) --s.ticksLeft;
  if (s.ticksLeft <= 0) {
    endRun(t);
    return;
  }
  s.secondsLeft =
      static_cast<int32_t>(std::nearbyint(s.ticksLeft / static_cast<double>(kRunTicksPerSecond)));
  t.form(control::kClock).setCaption(clockText(s.secondsLeft));
  showRunScore(t.form, s.correctCount, s.attemptCount);
  if (s.section == Section::kBraille)
    brailleHints(t);
  else if (s.section == Section::kShortcuts)
    shortcutHints(t);
  else
    characterHints(t);
}

}  // namespace tavrin
