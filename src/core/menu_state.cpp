#include "core/menu_state.h"

#include "core/key_capture.h"
#include "core/tutor.h"
#include "core/tutor_effects.h"

namespace tavrin {

void settleAtMenu(Tutor& t) {
  TutorSession& s = t.session;
  t.capture.giveBack();
  s.remedialKeys.clear();
  s.phase = Phase::kMenu;
  if (t.keyboard().capsLockOn()) t.keyboard().switchCapsLockOff();
  // Practice's own idea of Caps Lock follows: back in practice, letters are named and shown as
  // the keyboard now types them.
  s.practiceCapsLock = false;
  if (Activity* menu = t.activity(ActivityKind::kMainMenu)) {
    TutorEffects effects(t);
    menu->enter(effects);
  }
}

}  // namespace tavrin
