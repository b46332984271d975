#include "settings/settings_screen.h"

#include "shell/start_up.h"
#include "shell/tutor.h"

namespace tavrin {

void openSettingsScreen(Tutor& t) {
  // The screen itself is not built yet: return to the main window at once.
  t.process.activeScreen = kMainScreenName;
  Form_Activate(t);
}

}  // namespace tavrin
