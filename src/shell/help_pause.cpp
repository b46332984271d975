#include "shell/help_pause.h"

#include <string>

#include "core/tutor.h"
#include "screens/pause_screen.h"

namespace tavrin {

void givehelp(Tutor& t) {
  TutorSession& s = t.session;
  if (s.paused()) {
    resumeStep(t);
    return;
  }
  s.idleTicks = 0;
  std::string key;
  if (s.section != 0) {
    key = "help" + std::to_string(s.section) + std::to_string(s.part);
  } else if (s.menuIndex >= 0 && s.menuIndex <= 4) {
    key = "help" + std::to_string(s.menuIndex + 1) + "0";
  } else {
    // Nothing, Settings or Exit highlighted: describe the opening menu.
    key = "help0";
  }
  t.sayitAsync(key);
}

void Timer3_Timer(Tutor& t) {
  if (!t.isActiveScreen()) return;
  TutorSession& s = t.session;
  ++s.idleTicks;
  if (s.idleTicks == 60 && s.part == 1 && (s.section == 1 || s.section == 2))
    t.sayitAsync("pprompt");
  if (s.idleTicks == 120) {
    t.repaint();
    t.process.syncSpeech = 1;
    t.playit("snore");
    t.sayitSync("wakey");
  }
  if (s.idleTicks == 240) pauseStep(t);
}

}  // namespace tavrin
