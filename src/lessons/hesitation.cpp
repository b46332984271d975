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
  if (n < 0 || static_cast<size_t>(n) >= t.proverbs.size()) return kNone;
  return t.proverbs[static_cast<size_t>(n)].text;
}

// Braille: the item two seconds after the learner's last action, its dots two seconds later.
void brailleHints(Tutor& t) {
  TutorSession& s = t.session;
  ++s.hesitationTicks;
  if (s.hesitationTicks >= 30) s.hesitationTicks = 0;
  if (s.currentItem.empty()) return;
  if (s.hesitationTicks == 10)
    t.sayPromptAsync(s.currentItem == " " ? std::string("k_space")
                                          : BrailleTable::promptKey(s.currentItem));
  if (s.hesitationTicks == 20) {
    const int cell = t.braille.cellOf(s.currentItem);
    if (cell > 0) t.sayPromptAsync("b_" + std::to_string(cell));
  }
}

// Shortcuts: the whole shortcut again every four seconds of silence.
void shortcutHints(Tutor& t) {
  TutorSession& s = t.session;
  if (s.currentItem.empty()) return;
  ++s.hesitationTicks;
  if (s.hesitationTicks >= 30) {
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
    if (s.hesitationTicks == 2) t.sayPromptAsync("k_enter");
    ++s.hesitationTicks;
    if (s.hesitationTicks > 20) s.hesitationTicks = 1;
    return;
  }

  const auto key = t.keys.keyOfCharacter(space ? std::string("Space") : target);
  if (!key) return;  // a character no key types gets no hints
  const KeyHint hint = t.keys.hint(key->keyCode);
  if (isExam(s) && s.hesitationTicks == 2) s.hesitationTicks = 5;
  int16_t& h = s.hesitationTicks;
  if (h == 5)
    t.sayPromptAsync(characterPromptKey(t, space ? ' ' : static_cast<unsigned char>(target[0])));
  if (h == 10) {
    if (key->shifted)
      t.sayPromptAsync("k_shift");
    else
      h = 20;
  }
  if (h == 15 && !key->baseCaption.empty())
    t.sayPromptAsync("a_" + std::to_string(static_cast<unsigned char>(key->baseCaption[0])));
  if (!space) {
    if (h == 20) t.sayPromptAsync(hint.hand);
    if (h == 25) t.sayPromptAsync(hint.finger);
    if (h == 30) t.sayPromptAsync(hint.row);
  } else if (h == 20) {
    t.sayPromptAsync("thumbs");
  }
  ++h;
  if (h > 50) h = 1;
}

}  // namespace

void onRunTick(Tutor& t) {
  if (!t.isActiveScreen()) return;
  TutorSession& s = t.session;
  if (s.section == Section::kShortcuts && s.hesitationTicks < 10) s.hesitationTicks = 10;
  // A paused run loses no time and gives no hints.
  if (s.paused()) return;
  if (s.phase == Phase::kSkip) {
    // Answers the Esc that ended the part.
    feedback(t);
    return;
  }
  if (s.part == Part::kPractice || s.phase != Phase::kRunning) return;
  // The hints, and the results when the time has run out, answer no key.
  const Speaker::Unasked unasked(t.speaker);
  if (s.ticksLeft > 0) --s.ticksLeft;
  if (s.ticksLeft <= 0) {
    feedback(t);
    return;
  }
  s.secondsLeft = static_cast<int32_t>(std::nearbyint(s.ticksLeft / 5.0));
  t.form(control::kClock).setCaption(clockText(s.secondsLeft));
  showRunScore(t);
  if (s.section == Section::kBraille)
    brailleHints(t);
  else if (s.section == Section::kShortcuts)
    shortcutHints(t);
  else
    characterHints(t);
}

}  // namespace tavrin
