#include "shell/main_menu.h"

#include <string>

#include "core/control_names.h"
#include "core/key_capture.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/menu_screen.h"
#include "shell/start_up.h"
#include "shell/tutor_effects.h"

namespace tavrin {

void MainMenuActivity::enter(Effects& effects) {
  line_ = -1;
  showMainMenu(effects.screen());
}

void MainMenuActivity::keyDown(int keyCode, int /*modifiers*/, Effects& effects) {
  if (services_.settings.keyClick == "On") effects.play("keyok", Wait::kAsSet);
  if (keyCode == vk::kEnter) {
    if (line_ == -1) return;
    // The learner has chosen: what is still queued (the welcome, help, the lines passed over)
    // gives way to what the chosen line says.
    effects.cutSpeech();
    effects.moveTo(static_cast<Section>(line_ + 1));
    return;
  }
  switch (keyCode) {
    case vk::kSynUp:
      keyCode = vk::kUp;
      break;
    case vk::kSynLeft:
      keyCode = vk::kLeft;
      break;
    case vk::kSynDown:
      keyCode = vk::kDown;
      break;
    case vk::kSynRight:
      keyCode = vk::kRight;
      break;
    default:
      break;
  }
  if (keyCode < vk::kSpace || keyCode > vk::kDown) return;
  if (keyCode == vk::kSpace || keyCode == vk::kRight || keyCode == vk::kDown) ++line_;
  if (keyCode == vk::kLeft || keyCode == vk::kUp) --line_;
  if (line_ >= kLines) line_ = 0;
  if (line_ < 0) line_ = kLines - 1;
  highlightMenuLine(effects.screen(), line_);
  if (line_ == 5)
    effects.sayText("Settings", Wait::kNo);
  else if (line_ == 6)
    effects.sayPrompt("exit", Wait::kNo);
  else
    effects.sayPrompt("section" + std::to_string(line_ + 1), Wait::kNo);
}

void MainMenuActivity::click(std::string_view control, int index, Effects& effects) {
  if (control != control::kMenuLine || index < 0 || index >= kLines) return;
  line_ = index;
  highlightMenuLine(effects.screen(), index);
  effects.repaint();
}

std::string MainMenuActivity::helpPrompt() const {
  // Nothing, Settings or Exit chosen: the opening menu is described.
  if (line_ >= 0 && line_ <= 4) return "help" + std::to_string(line_ + 1) + "0";
  return "help0";
}

void enterSection(Tutor& t, Section section) {
  TutorSession& s = t.session;
  s.phase = Phase::kWaiting;
  s.section = section;
  t.process.hookRedirect = false;
  if (s.section < Section::kBraille) {
    t.process.hookRedirect = true;
    TutorEffects effects(t);
    t.activity(ActivityKind::kKeyboardSection)->enter(effects);
  } else {
    t.capture.giveBack();
  }
  switch (s.section) {
    case Section::kSettings: {
      if (t.engine) t.engine->setPriority(2);
      // The settings' own screen comes in front of the main window's.
      t.process.activeScreen = kSettingsScreenName;
      TutorEffects effects(t);
      t.activity(ActivityKind::kSettings)->enter(effects);
      return;
    }
    case Section::kExit:
      leaveByExitLine(t);
      return;
    case Section::kBraille: {
      TutorEffects effects(t);
      t.activity(ActivityKind::kBraille)->enter(effects);
      return;
    }
    case Section::kSpelling: {
      // The section has no parts (a keyboard section may have left one behind).
      s.part = Part::kNone;
      TutorEffects effects(t);
      t.activity(ActivityKind::kSpelling)->enter(effects);
      return;
    }
    default:
      return;
  }
}

}  // namespace tavrin
