#include "shell/main_menu.h"

#include <string>

#include "braille/braille_lessons.h"
#include "core/key_capture.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/menu_screen.h"
#include "screens/section_screen.h"
#include "shell/dispatcher.h"
#include "shell/start_up.h"
#include "shell/tutor_effects.h"

namespace tavrin {

void menuKeyDown(Tutor& t, int keyCode, int /*modifiers*/) {
  TutorSession& s = t.session;
  if (t.keyClickOn()) t.playit("keyok");
  if (keyCode == vk::kSynF12) {
    s.section = Section::kMenu;
    leaveToMenu(t);
    return;
  }
  if (keyCode == vk::kEnter && s.menuIndex == -1) return;
  if (keyCode == vk::kEnter) {
    // The learner has chosen: what is still queued (the welcome, help, the lines passed over)
    // gives way to what the chosen line says.
    t.cutSpeech();
    enterSection(t, static_cast<Section>(s.menuIndex + 1));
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
  if (keyCode == vk::kSpace || keyCode == vk::kRight || keyCode == vk::kDown) ++s.menuIndex;
  if (keyCode == vk::kLeft || keyCode == vk::kUp) --s.menuIndex;
  if (s.menuIndex > 6) s.menuIndex = 0;
  if (s.menuIndex < 0) s.menuIndex = 6;
  highlightMenuLine(t.form, s.menuIndex);
  if (s.menuIndex == 5)
    t.sayTextAsync("Settings");
  else if (s.menuIndex == 6)
    t.sayPromptAsync("exit");
  else
    t.sayPromptAsync("section" + std::to_string(s.menuIndex + 1));
}

void enterSection(Tutor& t, Section section) {
  TutorSession& s = t.session;
  s.phase = Phase::kWaiting;
  s.section = section;
  t.process.hookRedirect = false;
  if (s.section < Section::kBraille) {
    t.process.hookRedirect = true;
    installCapture(t);
    s.part = Part::kPractice;
    showSectionScreen(t.form, s.section, s.coloursSwapped);
    t.sayPromptAsync("practice" + std::to_string(number(s.section)));
    t.timers().setEnabled(TimerId::kRun, true);
    s.ticksLeft = kPracticeClockTicks;
  } else {
    removeCapture(t);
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
    case Section::kBraille:
      showBrailleSection(t);
      return;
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

void menuLineClicked(Tutor& t, int line) {
  if (line < 0 || line > 6) return;
  t.session.menuIndex = line;
  highlightMenuLine(t.form, line);
  t.repaint();
  int enter = vk::kEnter;
  routeKeyDown(t, enter, 0);
}

}  // namespace tavrin
