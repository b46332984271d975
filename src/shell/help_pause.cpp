#include "shell/help_pause.h"

#include <string>

#include "core/tutor.h"
#include "platform/key_codes.h"
#include "shell/dispatcher.h"
#include "shell/tutor_effects.h"

namespace tavrin {

void giveHelp(Tutor& t) {
  TutorSession& s = t.session;
  if (s.paused()) {
    TutorEffects effects(t);
    t.activity(ActivityKind::kPause)->keyDown(vk::kF1, 0, effects);
    return;
  }
  s.idleTicks = 0;
  std::string key;
  if (s.section == Section::kSpelling) {
    key = t.activity(ActivityKind::kSpelling)->helpPrompt();
  } else if (s.section != Section::kMenu) {
    key = frontDrill(t).helpPrompt();
  } else {
    key = t.activity(ActivityKind::kMainMenu)->helpPrompt();
  }
  t.sayPromptAsync(key);
}

void onIdleTick(Tutor& t) {
  if (!t.isActiveScreen()) return;
  TutorSession& s = t.session;
  ++s.idleTicks;
  // Not while the desktop's question is up: the prompt says "press the escape key", which on
  // GNOME's dialog refuses the shortcut keys.
  if (s.idleTicks == kIdlePracticePromptAt && s.part == Part::kPractice &&
      !s.desktop.questionShown &&
      (s.section == Section::kLetters || s.section == Section::kPunctuation))
    t.sayPromptAsync("pprompt");
  if (s.idleTicks == kIdleSnoreAt) {
    t.repaint();
    t.playitSync("snore");
    t.sayPromptSync("wakey");
  }
  if (s.idleTicks == kIdlePauseAt) {
    TutorEffects effects(t);
    t.activity(ActivityKind::kPause)->enter(effects);
  }
}

}  // namespace tavrin
