#include "core/menu_state.h"

#include "core/key_capture.h"
#include "core/tutor.h"

namespace tavrin {

void settleAtMenu(Tutor& t) {
  TutorSession& s = t.session;
  removeCapture(t);
  s.remedialKeys.clear();
  s.phase = Phase::kMenu;
  s.menuIndex = -1;
  if (t.keyboard().capsLockOn()) t.keyboard().switchCapsLockOff();
  // Practice's own idea of Caps Lock follows: back in practice, letters are named and shown as
  // the keyboard now types them.
  s.practiceCapsLock = false;
}

}  // namespace tavrin
