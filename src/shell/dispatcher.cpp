#include "shell/dispatcher.h"

#include "core/control_names.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/layout.h"
#include "shell/help_pause.h"
#include "shell/learner_choice.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "shell/tutor_effects.h"

namespace tavrin {

void routeKeyDown(Tutor& t, int& keyCode, int modifiers) {
  TutorSession& s = t.session;
  if (s.keyCount < INT16_MAX) ++s.keyCount;
  if (keyCode == 0) keyCode = vk::kEnter;
  // F4 swaps the colours of a section's screen (the menu keeps its own); colours given later
  // follow the swap.
  if (keyCode == vk::kF4 && s.phase != Phase::kMenu) {
    swapColours(t.form);
    s.coloursSwapped = !s.coloursSwapped;
  }
  if (keyCode == vk::kF12) {
    leaveToMenu(t);
    if (s.ending) return;
  }
  // The pause is in front: the key resumes (and reaches the focused control after it).
  if (s.paused()) {
    TutorEffects effects(t);
    t.activity(ActivityKind::kPause)->keyDown(keyCode, modifiers, effects);
    return;
  }
  // The first question, who is learning, takes every other key but the pause.
  if (s.whoIsLearning.asking && keyCode != vk::kPause) {
    learnerChoiceKeyDown(t, keyCode, modifiers);
    return;
  }
  if (keyCode == vk::kPause) {
    TutorEffects effects(t);
    t.activity(ActivityKind::kPause)->enter(effects);
    return;
  }
  if (t.form(control::kBeginButton).visible() && keyCode == vk::kSpace) {
    // Beginning a part is activity: the idle prompt must not repeat the instructions.
    s.idleTicks = 0;
    beginPart(t);
    return;
  }
  s.idleTicks = 0;
  // Space bar presses that do not come from the keyboard (the on-screen space bar) stop here.
  if (keyCode == vk::kSpace && !t.keyboard().isKeyDown(vk::kSpace)) return;
  // In the shortcuts section Esc, F1 and F12 are drill keys themselves: the section takes them
  // until they are pressed twice in a row.
  if (s.section >= Section::kLetters && s.section <= Section::kShortcuts) {
    TutorEffects effects(t);
    if (t.activity(ActivityKind::kKeyboardSection)->takesShellKey(keyCode, modifiers, effects))
      return;
  }
  if (keyCode == vk::kSynEscape) {
    // Only a part can be skipped: at the main menu nothing would ever hand the skip over, and
    // the menu would stop answering (a converted Escape can still be on its way when the
    // learner lands there).
    if (s.phase != Phase::kMenu) s.phase = Phase::kSkip;
    return;
  }
  if (keyCode == vk::kSynF1 || keyCode == vk::kF1) {
    giveHelp(t);
    return;
  }
  if (keyCode == vk::kSynF12) {
    leaveToMenu(t);
    return;
  }
  if (s.phase != Phase::kMenu) {
    if (s.section == Section::kSpelling) {
      // A skip asked for by the captured Esc of the keyboard sections stops the section too,
      // until F12 takes the learner back to the main menu.
      if (s.phase != Phase::kWaiting) return;
      TutorEffects effects(t);
      t.activity(ActivityKind::kSpelling)->keyDown(keyCode, modifiers, effects);
    } else if (s.section != Section::kBraille) {
      TutorEffects effects(t);
      t.activity(ActivityKind::kKeyboardSection)->keyDown(keyCode, modifiers, effects);
    }
    return;
  }
  TutorEffects effects(t);
  t.activity(ActivityKind::kMainMenu)->keyDown(keyCode, modifiers, effects);
}

Activity& frontDrill(Tutor& t) {
  return *t.activity(t.session.section == Section::kBraille ? ActivityKind::kBraille
                                                            : ActivityKind::kKeyboardSection);
}

void beginPart(Tutor& t) {
  TutorEffects effects(t);
  // A click on the begin button while paused resumes and begins.
  if (t.session.paused())
    t.activity(ActivityKind::kPause)->click(control::kBeginButton, 0, effects);
  frontDrill(t).click(control::kBeginButton, 0, effects);
}

void menuLineClicked(Tutor& t, int line) {
  if (line < 0 || line >= MainMenuActivity::kLines) return;
  TutorSession& s = t.session;
  TutorEffects effects(t);
  if (s.whoIsLearning.asking)
    learnerLineClicked(t, line);
  else if (s.section == Section::kSpelling)
    t.activity(ActivityKind::kSpelling)->click(control::kMenuLine, line, effects);
  else
    t.activity(ActivityKind::kMainMenu)->click(control::kMenuLine, line, effects);
  int enter = vk::kEnter;
  routeKeyDown(t, enter, 0);
}

void onScreenKeyClicked(Tutor& t, int button) {
  int code = t.keys.keyCodeOfButton(button);
  // Button 0 is the back-quote key's own button; codes without a button of their own carry 0
  // too, so resolve it by its key rather than by the highest code.
  if (button == 0) {
    auto key = t.keys.keyOfCharacter("`");
    code = key ? key->keyCode : int{0};
  }
  if (t.session.section == Section::kBraille) {
    TutorEffects effects(t);
    t.activity(ActivityKind::kBraille)->keyDown(code, 0, effects);
  } else {
    routeKeyDown(t, code, 0);
  }
}

}  // namespace tavrin
