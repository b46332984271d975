#include "lessons/runs.h"

#include <string>

#include "lessons/key_catalogue.h"
#include "lessons/section_screen.h"
#include "platform/key_codes.h"
#include "shell/help_pause.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "shell/tutor.h"

namespace tavrin {
namespace {

void startPractice(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  f("lblScore").hide();
  Control& bc = f("lblBC");
  bc.setFontSize(bc.height() / 40);
  bc.setFontSize(bc.height() / 30);
  for (auto& row : s.confusionCounts) row.fill(0);
  t.sayitAsync(s.section == 4 ? "ppromptb" : "pprompt");
  s.itemPos = 1;
  s.tryNumber = 1;
  f("cmdBegin").hide();
  s.phase = kPhaseRunning;
}

// Starts the part the begin button was waiting for.
void startPart(Tutor& t) {
  if (t.session.part == 1) {
    startPractice(t);
    return;
  }
  // The timed runs of the later parts start here once they are built.
  t.form("cmdBegin").hide();
  t.session.itemPos = 1;
  t.session.tryNumber = 1;
  t.session.phase = kPhaseRunning;
}

// Practice: names every key and combination pressed and lights it.
void nameKey(Tutor& t, int16_t keyCode, int16_t modifiers) {
  Form& f = t.form;
  TutorSession& s = t.session;
  if (!t.timers().isEnabled(TimerId::kRun)) t.timers().setEnabled(TimerId::kRun, true);
  if (keyCode == vk::kEscape) {
    clearKeys(f);
    t.repaint();
    s.phase = kPhaseSkip;
    return;
  }
  f("cmdBegin").hide();
  t.timers().setEnabled(TimerId::kRun, false);
  t.timers().setEnabled(TimerId::kRun, true);
  clearKeys(f);
  s.shortcutPending = 0;
  // With the right Shift held, Ctrl and Alt are dropped.
  if (t.keyboard().isKeyDown(vk::kRightShift)) modifiers &= mod::kShift;
  if (keyCode == vk::kCapsLock) {
    s.capsState = s.capsState ? 0 : -1;
    if (s.capsState) lightKey(f, 28);
  }
  if (keyCode == vk::kShift || keyCode == vk::kCtrl || keyCode == vk::kAlt) {
    int bit = keyCode == vk::kShift ? mod::kShift : keyCode == vk::kCtrl ? mod::kCtrl : mod::kAlt;
    lightModifiers(f, bit);
    t.sayitAsync(keyCode == vk::kShift ? "k_shift" : keyCode == vk::kCtrl ? "k_ctrl" : "k_alt");
    return;
  }
  std::string key(t.keys.promptKeyOf(keyCode, modifiers));
  if (keyCode >= 'A' && keyCode <= 'Z' && ((modifiers & mod::kShift) || s.capsState))
    key = std::string("capital") + char(keyCode);
  t.sayitAsync(key);
  lightKey(f, t.keys.record(keyCode).button);
  lightModifiers(f, modifiers);
}

// End of practice: set up the first exercise run.
void setUpExercise(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  s.part = 2;
  updatePartBar(t);
  f("Label5").setCaption("Press a key when I say it");
  f("lblPart")
      .setCaption("Exercise: I'll tell you what keys to type.\rPress the escape key to cancel")
      .show();
  f("lblScore").setCaption("");
  f("lblTime").setCaption("0");
  f("cmdBegin").show();
  s.itemPos = 0;
  s.correctCount = 0;
  s.attemptCount = 0;
  s.secondsLeft = 60;
  s.runSeconds = 60;
  s.ticksLeft = 300;
  s.phase = kPhaseWaiting;
  t.sayitAsync("exercise" + std::to_string(s.section));
}

}  // namespace

void cmdBegin_KeyDown(Tutor& t, int16_t keyCode, int16_t /*modifiers*/) {
  if (!t.form("cmdBegin").visible()) return;
  TutorSession& s = t.session;
  s.keyCount = 0;
  if (s.paused()) {
    t.form("Image2").hide();
    s.idleTicks = 0;
    t.sayitSync("resumed");
  }
  t.timers().setEnabled(TimerId::kRun, true);
  switch (keyCode) {
    case vk::kEscape:
    case vk::kSynEscape:
      s.phase = kPhaseSkip;
      return;
    case vk::kSynF1:
      givehelp(t);
      return;
    case vk::kSynF12:
      goback(t);
      return;
    default:
      break;
  }
  if (s.phase != kPhaseWaiting) return;
  if (keyCode == vk::kSpace)
    startPart(t);
  else
    t.sayitAsync("press");
}

void runKeyDown(Tutor& t, int16_t keyCode, int16_t modifiers) {
  TutorSession& s = t.session;
  if (s.phase == kPhaseWaiting) {
    if (!t.timers().isEnabled(TimerId::kRun)) t.timers().setEnabled(TimerId::kRun, true);
    if (keyCode == vk::kEscape) {
      clearKeys(t.form);
      t.repaint();
      s.phase = kPhaseSkip;
    }
    return;
  }
  if (s.phase != kPhaseRunning) return;
  if (s.part == 1) nameKey(t, keyCode, modifiers);
}

void Timer1_Timer(Tutor& t) {
  if (!t.isActiveScreen()) return;
  TutorSession& s = t.session;
  if (s.section == 3 && s.hesitationTicks < 10) s.hesitationTicks = 10;
  if (s.paused()) return;
  if (s.phase == kPhaseSkip) {
    feedback(t);
    return;
  }
}

void feedback(Tutor& t) {
  TutorSession& s = t.session;
  clearKeys(t.form);
  t.timers().setEnabled(TimerId::kRun, false);
  s.drawsSinceSpace = 0;
  if (s.part == 1) {
    setUpExercise(t);
    return;
  }
  // The later parts are not built yet: back to the menu.
  showmenu(t);
  t.repaint();
  s.section = 0;
  s.part = 0;
  t.sayitSync("menu");
}

}  // namespace tavrin
