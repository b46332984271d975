#include "shell/menu_state.h"

#include "core/key_capture.h"
#include "core/tutor.h"
#include "shell/tutor_effects.h"

namespace tavrin {

void settleAtMenu(Tutor& t) {
  TutorSession& s = t.session;
  t.capture.giveBack();
  s.phase = Phase::kMenu;
  if (t.keyboard().capsLockOn()) t.keyboard().switchCapsLockOff();
  if (Activity* menu = t.activity(ActivityKind::kMainMenu)) {
    TutorEffects effects(t);
    menu->enter(effects);
  }
}

}  // namespace tavrin
