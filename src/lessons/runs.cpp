#include "lessons/runs.h"

#include <cctype>
#include <string>

#include "core/control_names.h"
#include "core/drill.h"
#include "core/key_capture.h"
#include "core/key_catalogue.h"
#include "lessons/answer_notes.h"
#include "lessons/drill_selection.h"
#include "lessons/exams.h"
#include "platform/key_codes.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

// Counts are 16-bit; a run cannot reach the limit, but a count never wraps.
void bump(int& count) {
  if (count < INT16_MAX) ++count;
}

void sizeItemLabel(Drill& d) {
  if (d.place.section == Section::kBraille) return;
  Control& bc = d.form()(control::kItem);
  bc.setFontSize(bc.height() / 40);
  if (d.place.part < Part::kExam) bc.setFontSize(bc.height() / 30);
}

void startPractice(Drill& d) {
  Form& f = d.form();
  DrillState& s = d.state;
  f(control::kScore).hide();
  sizeItemLabel(d);
  for (auto& row : s.confusionCounts) row.fill(0);
  d.effects.sayPrompt(d.place.section == Section::kBraille ? "ppromptb" : "pprompt", Wait::kNo);
  // Without the capture the desktop acts on some of section 3's shortcuts itself: the learner
  // hears which, and that the exercise and test leave them out.
  if (d.place.section == Section::kShortcuts && !d.services.keyboard.grabbed())
    d.effects.sayNote("desktop_keeps",
                      std::string("Your desktop keeps ") + kKeptShortcutsSpoken +
                          " for itself: the exercise and the test leave them out.");
  s.itemPos = 1;
  s.tryNumber = 1;
  f(control::kBeginButton).hide();
  d.place.phase = Phase::kRunning;
}

// The space bar starts a timed run of the exercise, test, exam or remedial part.
void startRun(Drill& d) {
  Form& f = d.form();
  DrillState& s = d.state;
  f(control::kScore).hide();
  if (d.place.part == Part::kExercise || d.place.part == Part::kTest ||
      d.place.part == Part::kRemedial)
    f(control::kScore).show();
  sizeItemLabel(d);
  f(control::kPartText).hide();
  f(control::kClock).show();
  d.services.history.runStarted();
  if (d.place.part == Part::kExam) {
    examStart(d);
  } else {
    f(control::kItem).show();
    drawAndPresent(d);
  }
  // The clock and the hesitation ticks count from the first item: the next tick is a full
  // period after it.
  d.services.timers.setEnabled(TimerId::kRun, false);
  d.services.timers.setEnabled(TimerId::kRun, true);
  s.itemPos = 1;
  s.tryNumber = 1;
  f(control::kBeginButton).hide();
  d.place.phase = Phase::kRunning;
}

// Starts the part the begin button was waiting for. What is still queued of the part's
// instructions is cut short: the learner asked to begin, so the first item is heard at once.
void startPart(Drill& d) {
  d.effects.cutSpeech();
  if (d.place.part == Part::kPractice)
    startPractice(d);
  else
    startRun(d);
}

// Esc as it arrives when the capture is not in force (27). With Ctrl or Alt held it is a
// shortcut of its own (Ctrl+Esc, Alt+Esc), never Escape.
bool isPlainEscape(int keyCode, int modifiers) {
  return keyCode == vk::kEscape && (modifiers & (mod::kCtrl | mod::kAlt)) == 0;
}

// Every key of a part keeps the run timer going; Esc (27, when the capture is not in force) ends
// the part at the next tick. True when the key was Esc.
bool escapeEndsPart(Drill& d, int keyCode, int modifiers) {
  if (!d.services.timers.isEnabled(TimerId::kRun))
    d.services.timers.setEnabled(TimerId::kRun, true);
  if (!isPlainEscape(keyCode, modifiers)) return false;
  clearKeys(d.form());
  d.effects.repaint();
  d.place.phase = Phase::kSkip;
  return true;
}

// Practice: names every key and combination pressed and lights it.
void nameKey(Drill& d, int keyCode, int modifiers) {
  Form& f = d.form();
  DrillState& s = d.state;
  if (escapeEndsPart(d, keyCode, modifiers)) return;
  f(control::kBeginButton).hide();
  d.services.timers.setEnabled(TimerId::kRun, false);
  d.services.timers.setEnabled(TimerId::kRun, true);
  clearKeys(f);
  s.shortcutPending = 0;
  // With the right Shift held, Ctrl and Alt are dropped.
  if (d.services.keyboard.isKeyDown(vk::kRightShift)) modifiers &= mod::kShift;
  if (keyCode == vk::kCapsLock) s.practiceCapsLock = !s.practiceCapsLock;
  // While practice's Caps flag is on, letters are named as capitals: Caps stays lit beside
  // every key named, so what is seen matches what is heard.
  if (s.practiceCapsLock) lightKey(f, kCapsLockButton);
  if (keyCode == vk::kShift || keyCode == vk::kCtrl || keyCode == vk::kAlt) {
    int bit = keyCode == vk::kShift ? mod::kShift : keyCode == vk::kCtrl ? mod::kCtrl : mod::kAlt;
    lightModifiers(f, bit);
    d.effects.sayKeyName(keyCode == vk::kShift  ? "k_shift"
                         : keyCode == vk::kCtrl ? "k_ctrl"
                                                : "k_alt");
    return;
  }
  std::string key(d.services.keys.promptKeyOf(keyCode, modifiers));
  if (keyCode >= 'A' && keyCode <= 'Z' && ((modifiers & mod::kShift) || s.practiceCapsLock))
    key = std::string("capital") + char(std::tolower(keyCode));  // looked up as "capitalq"
  d.effects.sayKeyName(key);
  lightKey(f, d.services.keys.record(keyCode).button);
  lightModifiers(f, modifiers);
}

// Whether the key answers the current item. `exercise` applies the exercise's allowances: the
// right Shift rule of section 3 and the lower-casing of section 1.
bool isRightKey(Drill& d, int keyCode, int modifiers, bool exercise) {
  DrillState& s = d.state;
  if (d.place.section == Section::kShortcuts) {
    // Holding the right Shift key drops Ctrl and Alt.
    if (exercise && d.services.keyboard.isKeyDown(vk::kRightShift)) modifiers &= mod::kShift;
    const Shortcut& sc = shortcutOfItem(d);
    // Without the capture the keys arrive as themselves (Tab as 9, not 239): judged as the
    // capture would have delivered them.
    if (auto converted = capturedKeyCode(keyCode, modifiers)) keyCode = *converted;
    return keyCode == sc.keyCode && modifiers == sc.modifiers;
  }
  return typedText(d, keyCode, modifiers, exercise && d.place.section == Section::kLetters) ==
         s.currentItem;
}

// One count of (expected button, pressed button) for the remedial analysis; sections 1 and 2.
void recordPress(Drill& d, int keyCode, int modifiers) {
  DrillState& s = d.state;
  if ((d.place.section != Section::kLetters && d.place.section != Section::kPunctuation) ||
      s.currentItem.empty())
    return;
  const int expected =
      d.services.keys.typingOf(static_cast<unsigned char>(s.currentItem[0])).button;
  int pressed = d.services.keys.record(keyCode).button;
  // Section 2 counts a wrong character in column 0, unless the space bar was expected.
  if (d.place.section == Section::kPunctuation && expected != 57 &&
      typedText(d, keyCode, modifiers, false) != s.currentItem)
    pressed = 0;
  if (expected < 0 || expected >= kConfusionButtons || pressed < 0 || pressed >= kConfusionButtons)
    return;
  bump(s.confusionCounts[static_cast<size_t>(expected)][static_cast<size_t>(pressed)]);
}

void moveOn(Drill& d) {
  DrillState& s = d.state;
  s.hesitationTicks = 0;
  drawAndPresent(d);
  s.itemPos = 1;
  s.tryNumber = 1;
}

// Exercise and remedial: a wrong key buzzes and shows the answer; up to four tries, and the
// fifth key moves on without a sound and without a point.
void judgeExercise(Drill& d, int keyCode, int modifiers) {
  DrillState& s = d.state;
  if (s.tryNumber == 1) {
    recordPress(d, keyCode, modifiers);
    noteKeyAnswer(d, keyCode, modifiers, isRightKey(d, keyCode, modifiers, true));
    bump(s.attemptCount);
  }
  if (s.tryNumber > 4) {
    s.tryNumber = 1;
    moveOn(d);
    return;
  }
  if (isRightKey(d, keyCode, modifiers, true)) {
    if (d.keyClickOn()) d.effects.play("keyok", Wait::kAsSet);
    if (s.tryNumber == 1) bump(s.correctCount);
    s.tryNumber = 1;
    moveOn(d);
    return;
  }
  d.effects.play("keybad", Wait::kNo);
  bump(s.tryNumber);
  // The hesitation prompts repeat the item within a second.
  s.hesitationTicks = d.place.section == Section::kShortcuts ? shortcut_hint::kAfterWrongKey
                                                             : character_hint::kAfterWrongKey;
  lightItem(d);
}

// Test: every press answers one item, silently.
void judgeTest(Drill& d, int keyCode, int modifiers) {
  DrillState& s = d.state;
  recordPress(d, keyCode, modifiers);
  const bool right = isRightKey(d, keyCode, modifiers, false);
  noteKeyAnswer(d, keyCode, modifiers, right);
  if (right) bump(s.correctCount);
  bump(s.attemptCount);
  moveOn(d);
}

}  // namespace

std::string typedText(const Drill& d, int keyCode, int modifiers, bool lowerCase) {
  if (keyCode == vk::kSpace) return " ";
  const KeyRecord& r = d.services.keys.record(keyCode);
  std::string text = modifiers == mod::kShift ? r.shiftedCaption : r.caption;
  if (lowerCase)
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void waitingKeyDown(Drill& d, int keyCode, int modifiers) {
  if (!d.form()(control::kBeginButton).visible()) return;
  // The window's dispatcher has already paused (or resumed) on this key: resuming here as well
  // would take the pause picture away as soon as it was shown.
  if (keyCode == vk::kPause) return;
  d.place.keyCount = 0;
  d.services.timers.setEnabled(TimerId::kRun, true);
  if (isPlainEscape(keyCode, modifiers)) {
    d.place.phase = Phase::kSkip;
    return;
  }
  switch (keyCode) {
    // The captured Esc, F1 and F12 have already been acted on by the window's dispatcher, at
    // once or, in the shortcuts section, on the second press in a row. Acting again here
    // would skip a part (and leave the program on the next F12 at the menu) after a single
    // press that was only announced, and say the help twice.
    case vk::kSynEscape:
    case vk::kSynF1:
    case vk::kSynF12:
      return;
    default:
      break;
  }
  if (d.place.phase != Phase::kWaiting) return;
  if (keyCode == vk::kSpace)
    startPart(d);
  else
    d.effects.sayPrompt("press", Wait::kNo);
}

void runKeyDown(Drill& d, int keyCode, int modifiers) {
  Form& f = d.form();
  if (d.place.phase == Phase::kWaiting) {
    escapeEndsPart(d, keyCode, modifiers);
    return;
  }
  if (d.place.phase != Phase::kRunning) return;
  if (d.place.part == Part::kPractice) {
    nameKey(d, keyCode, modifiers);
    return;
  }
  if (escapeEndsPart(d, keyCode, modifiers)) return;
  f(control::kBeginButton).hide();
  if (d.place.part == Part::kExam) {
    examKeyDown(d, keyCode, modifiers);
    return;
  }
  f(control::kPartText).hide();
  f(control::kTitle).hide();
  f(control::kScore).show();
  f(control::kClock).show();
  if (d.place.part == Part::kTest) f(control::kItem).show();
  // A modifier pressed alone answers nothing.
  if (keyCode == vk::kShift || keyCode == vk::kCtrl || keyCode == vk::kAlt) return;
  clearKeys(f);
  if (d.place.part == Part::kExercise || d.place.part == Part::kRemedial)
    judgeExercise(d, keyCode, modifiers);
  else if (d.place.part == Part::kTest)
    judgeTest(d, keyCode, modifiers);
}

}  // namespace tavrin
