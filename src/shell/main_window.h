#pragma once
// The main window: the programme the platform drives. It receives the platform's events and
// forwards them to the tutor's rooms.
#include <cstdint>
#include <string_view>

#include "braille/braille_activity.h"
#include "core/pause_steps.h"
#include "core/tutor.h"
#include "lessons/keyboard_section.h"
#include "platform/programme.h"
#include "settings/settings_activity.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "spelling/spelling_activity.h"

namespace tavrin {

class MainWindow : public Programme {
 public:
  MainWindow(Platform& platform, ProcessValues& process)
      : tutor_(platform, process),
        settings_(tutor_.services(), settingsDoors()),
        mainMenu_(tutor_.services()),
        spelling_(tutor_.services()),
        keyboardSection_(tutor_.services(), tutor_.drillPlace(), tutor_.braille, tutor_.prompts),
        braille_(tutor_.services(), tutor_.drillPlace(), tutor_.braille, tutor_.prompts),
        pause_(tutor_.session.idleTicks) {
    tutor_.moveTo = [this](Section next) {
      if (next != Section::kMenu)
        enterSection(tutor_, next);
      else if (tutor_.session.section == Section::kSettings)
        returnFromSettings(tutor_);
      else
        showMenuAgain(tutor_);
    };
    tutor_.activities[static_cast<std::size_t>(ActivityKind::kMainMenu)] = &mainMenu_;
    tutor_.activities[static_cast<std::size_t>(ActivityKind::kSpelling)] = &spelling_;
    tutor_.activities[static_cast<std::size_t>(ActivityKind::kSettings)] = &settings_;
    tutor_.activities[static_cast<std::size_t>(ActivityKind::kKeyboardSection)] = &keyboardSection_;
    tutor_.activities[static_cast<std::size_t>(ActivityKind::kBraille)] = &braille_;
    tutor_.activities[static_cast<std::size_t>(ActivityKind::kPause)] = &pause_;
  }

  void load();

  // Programme. Key codes outside 0..255 are dropped here and never reach a table.
  void keyDown(int keyCode, int modifiers) override;
  void keyUp(int keyCode, int modifiers) override;
  void click(std::string_view name, int index) override;
  void timer(TimerId id) override;
  bool closeRequested() override;
  bool asksBeforeClosing() const override;
  void captureChanged(CaptureState state) override;
  Form& activeForm() override { return tutor_.isActiveScreen() ? tutor_.form : settings_.form(); }
  bool ending() const override { return tutor_.session.ending; }

  Tutor& tutor() { return tutor_; }
  SettingsActivity& settings() { return settings_; }
  const MainMenuActivity& mainMenu() const { return mainMenu_; }
  const SpellingActivity& spelling() const { return spelling_; }
  KeyboardSectionActivity& keyboardSection() { return keyboardSection_; }
  BrailleActivity& braille() { return braille_; }

 private:
  // What only the settings take from the machine and the main window.
  SettingsDoors settingsDoors();

  Tutor tutor_;
  SettingsActivity settings_;
  MainMenuActivity mainMenu_;
  SpellingActivity spelling_;
  KeyboardSectionActivity keyboardSection_;
  BrailleActivity braille_;
  PauseActivity pause_;
};

}  // namespace tavrin
