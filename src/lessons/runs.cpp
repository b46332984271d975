#include "lessons/runs.h"

#include <cctype>
#include <string>

#include "core/control_names.h"
#include "core/key_capture.h"
#include "core/key_catalogue.h"
#include "core/pause_steps.h"
#include "core/tutor.h"
#include "core/tutor_effects.h"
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

void sizeItemLabel(Tutor& t) {
  if (t.session.section == Section::kBraille) return;
  Control& bc = t.form(control::kItem);
  bc.setFontSize(bc.height() / 40);
  if (t.session.part < Part::kExam) bc.setFontSize(bc.height() / 30);
}

void startPractice(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  f(control::kScore).hide();
  sizeItemLabel(t);
  for (auto& row : s.confusionCounts) row.fill(0);
  t.sayPromptAsync(s.section == Section::kBraille ? "ppromptb" : "pprompt");
  // Without the capture the desktop acts on some of section 3's shortcuts itself: the learner
  // hears which, and that the exercise and test leave them out.
  if (s.section == Section::kShortcuts && !t.keyboard().grabbed())
    t.sayNoteAsync("desktop_keeps", std::string("Your desktop keeps ") + kKeptShortcutsSpoken +
                                        " for itself: the exercise and the test leave them out.");
  s.itemPos = 1;
  s.tryNumber = 1;
  f(control::kBeginButton).hide();
  s.phase = Phase::kRunning;
}

// The space bar starts a timed run of the exercise, test, exam or remedial part.
void startRun(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  f(control::kScore).hide();
  if (s.part == Part::kExercise || s.part == Part::kTest || s.part == Part::kRemedial)
    f(control::kScore).show();
  sizeItemLabel(t);
  f(control::kPartText).hide();
  f(control::kClock).show();
  t.history.runStarted();
  if (s.part == Part::kExam) {
    examStart(t);
  } else {
    f(control::kItem).show();
    drawAndPresent(t);
  }
  // The clock and the hesitation ticks count from the first item: the next tick is a full
  // period after it.
  t.timers().setEnabled(TimerId::kRun, false);
  t.timers().setEnabled(TimerId::kRun, true);
  s.itemPos = 1;
  s.tryNumber = 1;
  f(control::kBeginButton).hide();
  s.phase = Phase::kRunning;
}

// Starts the part the begin button was waiting for. What is still queued of the part's
// instructions is cut short: the learner asked to begin, so the first item is heard at once.
void startPart(Tutor& t) {
  t.cutSpeech();
  if (t.session.part == Part::kPractice)
    startPractice(t);
  else
    startRun(t);
}

// Esc as it arrives when the capture is not in force (27). With Ctrl or Alt held it is a
// shortcut of its own (Ctrl+Esc, Alt+Esc), never Escape.
bool isPlainEscape(int keyCode, int modifiers) {
  return keyCode == vk::kEscape && (modifiers & (mod::kCtrl | mod::kAlt)) == 0;
}

// Every key of a part keeps the run timer going; Esc (27, when the capture is not in force) ends
// the part at the next tick. True when the key was Esc.
bool escapeEndsPart(Tutor& t, int keyCode, int modifiers) {
  if (!t.timers().isEnabled(TimerId::kRun)) t.timers().setEnabled(TimerId::kRun, true);
  if (!isPlainEscape(keyCode, modifiers)) return false;
  clearKeys(t.form);
  t.repaint();
  t.session.phase = Phase::kSkip;
  return true;
}

// Practice: names every key and combination pressed and lights it.
void nameKey(Tutor& t, int keyCode, int modifiers) {
  Form& f = t.form;
  TutorSession& s = t.session;
  if (escapeEndsPart(t, keyCode, modifiers)) return;
  f(control::kBeginButton).hide();
  t.timers().setEnabled(TimerId::kRun, false);
  t.timers().setEnabled(TimerId::kRun, true);
  clearKeys(f);
  s.shortcutPending = 0;
  // With the right Shift held, Ctrl and Alt are dropped.
  if (t.keyboard().isKeyDown(vk::kRightShift)) modifiers &= mod::kShift;
  if (keyCode == vk::kCapsLock) s.practiceCapsLock = !s.practiceCapsLock;
  // While practice's Caps flag is on, letters are named as capitals: Caps stays lit beside
  // every key named, so what is seen matches what is heard.
  if (s.practiceCapsLock) lightKey(f, kCapsLockButton);
  if (keyCode == vk::kShift || keyCode == vk::kCtrl || keyCode == vk::kAlt) {
    int bit = keyCode == vk::kShift ? mod::kShift : keyCode == vk::kCtrl ? mod::kCtrl : mod::kAlt;
    lightModifiers(f, bit);
    t.sayKeyName(keyCode == vk::kShift ? "k_shift" : keyCode == vk::kCtrl ? "k_ctrl" : "k_alt");
    return;
  }
  std::string key(t.keys.promptKeyOf(keyCode, modifiers));
  if (keyCode >= 'A' && keyCode <= 'Z' && ((modifiers & mod::kShift) || s.practiceCapsLock))
    key = std::string("capital") + char(std::tolower(keyCode));  // looked up as "capitalq"
  t.sayKeyName(key);
  lightKey(f, t.keys.record(keyCode).button);
  lightModifiers(f, modifiers);
}

// Whether the key answers the current item. `exercise` applies the exercise's allowances: the
// right Shift rule of section 3 and the lower-casing of section 1.
bool isRightKey(Tutor& t, int keyCode, int modifiers, bool exercise) {
  TutorSession& s = t.session;
  if (s.section == Section::kShortcuts) {
    // Holding the right Shift key drops Ctrl and Alt.
    if (exercise && t.keyboard().isKeyDown(vk::kRightShift)) modifiers &= mod::kShift;
    const Shortcut& sc = shortcutOfItem(t);
    // Without the capture the keys arrive as themselves (Tab as 9, not 239): judged as the
    // capture would have delivered them.
    if (auto converted = capturedKeyCode(keyCode, modifiers)) keyCode = *converted;
    return keyCode == sc.keyCode && modifiers == sc.modifiers;
  }
  return typedText(t, keyCode, modifiers, exercise && s.section == Section::kLetters) ==
         s.currentItem;
}

// One count of (expected button, pressed button) for the remedial analysis; sections 1 and 2.
void recordPress(Tutor& t, int keyCode, int modifiers) {
  TutorSession& s = t.session;
  if ((s.section != Section::kLetters && s.section != Section::kPunctuation) ||
      s.currentItem.empty())
    return;
  const int expected = t.keys.typingOf(static_cast<unsigned char>(s.currentItem[0])).button;
  int pressed = t.keys.record(keyCode).button;
  // Section 2 counts a wrong character in column 0, unless the space bar was expected.
  if (s.section == Section::kPunctuation && expected != 57 &&
      typedText(t, keyCode, modifiers, false) != s.currentItem)
    pressed = 0;
  if (expected < 0 || expected >= kConfusionButtons || pressed < 0 || pressed >= kConfusionButtons)
    return;
  bump(s.confusionCounts[static_cast<size_t>(expected)][static_cast<size_t>(pressed)]);
}

void moveOn(Tutor& t) {
  TutorSession& s = t.session;
  s.hesitationTicks = 0;
  drawAndPresent(t);
  s.itemPos = 1;
  s.tryNumber = 1;
}

// Exercise and remedial: a wrong key buzzes and shows the answer; up to four tries, and the
// fifth key moves on without a sound and without a point.
void judgeExercise(Tutor& t, int keyCode, int modifiers) {
  TutorSession& s = t.session;
  if (s.tryNumber == 1) {
    recordPress(t, keyCode, modifiers);
    noteKeyAnswer(t, keyCode, modifiers, isRightKey(t, keyCode, modifiers, true));
    bump(s.attemptCount);
  }
  if (s.tryNumber > 4) {
    s.tryNumber = 1;
    moveOn(t);
    return;
  }
  if (isRightKey(t, keyCode, modifiers, true)) {
    if (t.keyClickOn()) t.playit("keyok");
    if (s.tryNumber == 1) bump(s.correctCount);
    s.tryNumber = 1;
    moveOn(t);
    return;
  }
  t.playitAsync("keybad");
  bump(s.tryNumber);
  // The hesitation prompts repeat the item within a second.
  s.hesitationTicks = s.section == Section::kShortcuts ? shortcut_hint::kAfterWrongKey
                                                       : character_hint::kAfterWrongKey;
  lightItem(t);
}

// Test: every press answers one item, silently.
void judgeTest(Tutor& t, int keyCode, int modifiers) {
  TutorSession& s = t.session;
  recordPress(t, keyCode, modifiers);
  const bool right = isRightKey(t, keyCode, modifiers, false);
  noteKeyAnswer(t, keyCode, modifiers, right);
  if (right) bump(s.correctCount);
  bump(s.attemptCount);
  moveOn(t);
}

}  // namespace

std::string typedText(const Tutor& t, int keyCode, int modifiers, bool lowerCase) {
  if (keyCode == vk::kSpace) return " ";
  const KeyRecord& r = t.keys.record(keyCode);
  std::string text = modifiers == mod::kShift ? r.shiftedCaption : r.caption;
  if (lowerCase)
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void waitingKeyDown(Tutor& t, int keyCode, int modifiers) {
  if (!t.form(control::kBeginButton).visible()) return;
  // The window's dispatcher has already paused (or resumed) on this key: resuming here as well
  // would take the pause picture away as soon as it was shown.
  if (keyCode == vk::kPause) return;
  TutorSession& s = t.session;
  s.keyCount = 0;
  if (s.paused()) {
    TutorEffects effects(t);
    resumeStep(effects, s.idleTicks);
  }
  t.timers().setEnabled(TimerId::kRun, true);
  if (isPlainEscape(keyCode, modifiers)) {
    s.phase = Phase::kSkip;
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
  if (s.phase != Phase::kWaiting) return;
  if (keyCode == vk::kSpace)
    startPart(t);
  else
    t.sayPromptAsync("press");
}

void runKeyDown(Tutor& t, int keyCode, int modifiers) {
  Form& f = t.form;
  TutorSession& s = t.session;
  if (s.phase == Phase::kWaiting) {
    escapeEndsPart(t, keyCode, modifiers);
    return;
  }
  if (s.phase != Phase::kRunning) return;
  if (s.part == Part::kPractice) {
    nameKey(t, keyCode, modifiers);
    return;
  }
  if (escapeEndsPart(t, keyCode, modifiers)) return;
  f(control::kBeginButton).hide();
  if (s.part == Part::kExam) {
    examKeyDown(t, keyCode, modifiers);
    return;
  }
  f(control::kPartText).hide();
  f(control::kTitle).hide();
  f(control::kScore).show();
  f(control::kClock).show();
  if (s.part == Part::kTest) f(control::kItem).show();
  // A modifier pressed alone answers nothing.
  if (keyCode == vk::kShift || keyCode == vk::kCtrl || keyCode == vk::kAlt) return;
  clearKeys(f);
  if (s.part == Part::kExercise || s.part == Part::kRemedial)
    judgeExercise(t, keyCode, modifiers);
  else if (s.part == Part::kTest)
    judgeTest(t, keyCode, modifiers);
}

}  // namespace tavrin
