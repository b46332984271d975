#include "shell/desktop_capture.h"

#include <string>

#include "core/control_names.h"
#include "core/key_capture.h"
#include "core/tutor.h"
#include "screens/section_screen.h"
#include "shell/start_up.h"

namespace tavrin {
namespace {

// Alt and F4 on the on-screen keyboard.
constexpr int kAltButton = 56;
constexpr int kF4Button = 79;

bool inKeyboardSection(const Tutor& t) {
  const Section s = t.session.section;
  return t.process.hookRedirect && s >= Section::kLetters && s <= Section::kShortcuts;
}

// The desktop's question stands in the place of the part's instructions, which may say "Press
// the escape key": on GNOME's dialog Escape refuses.
void showQuestion(Tutor& t) {
  TutorSession& s = t.session;
  Control& text = t.form(control::kPartText);
  if (!s.desktop.questionShown) s.desktop.partTextBeforeQuestion = text.caption();
  s.desktop.questionShown = true;
  text.setCaption(
      "Your desktop asks whether Tavrin may use the shortcut keys.\rPress Enter to "
      "allow it.");
  text.show();
  t.repaint();
}

void hideQuestion(Tutor& t) {
  TutorSession& s = t.session;
  if (!s.desktop.questionShown) return;
  s.desktop.questionShown = false;
  t.form(control::kPartText).setCaption(s.desktop.partTextBeforeQuestion);
  t.repaint();
}

}  // namespace

void onCaptureChanged(Tutor& t, CaptureState state) {
  TutorSession& s = t.session;
  if (!inKeyboardSection(t)) {
    hideQuestion(t);
    return;
  }
  switch (state) {
    case CaptureState::kPending:
      // Heard before anything else queued: the dialog is up now and takes the keys.
      t.cutSpeech();
      showQuestion(t);
      t.sayNoteAsync("capture_asked",
                     "Your desktop is asking whether Tavrin may use the shortcut keys, such as "
                     "Alt+Tab and the Windows key, while you practise them. Press Enter to allow "
                     "it.");
      return;
    case CaptureState::kGranted:
      if (!s.desktop.questionShown) return;
      hideQuestion(t);
      t.cutSpeech();
      t.sayNoteAsync("capture_granted", "Thank you. Tavrin has the shortcut keys now.");
      // The instructions the question cut short.
      if (s.phase == Phase::kWaiting && s.part == Part::kPractice)
        t.sayPromptAsync("practice" + std::to_string(number(s.section)));
      return;
    case CaptureState::kRefused:
      hideQuestion(t);
      if (s.desktop.refusalTold) return;
      s.desktop.refusalTold = true;
      t.cutSpeech();
      t.sayNoteAsync("capture_refused",
                     std::string("Your desktop keeps its shortcut keys, so ") +
                         kKeptShortcutsSpoken +
                         " are left out of the exercises. A teacher can allow them in GNOME's "
                         "Settings: Applications, Tavrin, Inhibit Shortcuts.");
      return;
    default:
      hideQuestion(t);
      return;
  }
}

bool closeRequestIsAltF4(const Tutor& t) {
  return inKeyboardSection(t) && !t.session.ending && t.session.phase != Phase::kMenu &&
         !t.platform.keyboard().grabbed();
}

bool onCloseRequest(Tutor& t) {
  TutorSession& s = t.session;
  if (closeRequestIsAltF4(t)) {
    const int64_t now = t.platform.monotonicMs();
    if (s.desktop.closeAskedAtMs < 0 || now - s.desktop.closeAskedAtMs > kCloseAgainMs) {
      // Alt+F4 is drilled here, and without the capture the desktop turned it into a close
      // request: the learner may only have been trying it.
      s.desktop.closeAskedAtMs = now;
      if (t.form(control::kKey, kF4Button).visible()) {
        clearKeys(t.form);
        lightKey(t.form, kAltButton);
        lightKey(t.form, kF4Button);
      }
      t.cutSpeech();
      t.sayNoteAsync("close_asks", "Alt+F4 would close Tavrin. Press it again to leave.");
      t.repaint();
      return false;
    }
  }
  leaveOnCloseRequest(t);
  return true;
}

}  // namespace tavrin
