#include "core/pause_steps.h"

#include "core/control_names.h"
#include "core/tick_durations.h"

namespace tavrin {

void pauseStep(Effects& effects, int& idleTicks) {
  Form& f = effects.screen();
  f(control::kPausePicture).place(0, 0, f.screenWidth(), f.screenHeight()).show();
  // Nothing said before the pause is waited for: "paused" is heard at once.
  effects.cutSpeech();
  effects.sayPrompt("paused", Wait::kNo);
  idleTicks = kPausedAbove + 1;
}

void resumeStep(Effects& effects, int& idleTicks) {
  effects.screen()(control::kPausePicture).hide();
  idleTicks = 0;
  effects.cutSpeech();
  // The screen behind the picture is back before "resumed" is heard.
  effects.repaint();
  effects.sayPrompt("resumed", Wait::kYes);
}

}  // namespace tavrin
