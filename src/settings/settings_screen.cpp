#include "settings/settings_screen.h"

#include "shell/start_up.h"
#include "shell/tutor.h"

namespace tavrin {

SettingsScreen::SettingsScreen(Tutor& main) : main_(main) {}
SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::open() {
  // The screen itself is not built yet: return to the main window at once.
  main_.process.activeScreen = kMainScreenName;
  Form_Activate(main_);
}

void SettingsScreen::keyDown(int16_t, int16_t) {}
void SettingsScreen::engineTick() {}

void openSettingsScreen(Tutor& t) {
  if (t.settingsScreen) t.settingsScreen->open();
}

}  // namespace tavrin
