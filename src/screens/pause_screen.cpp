#include "screens/pause_screen.h"

#include "core/control_names.h"
#include "core/tutor.h"

namespace tavrin {

void pauseStep(Tutor& t) {
  Form& f = t.form;
  f(control::kPausePicture).place(0, 0, f.screenWidth(), f.screenHeight()).show();
  // Nothing said before the pause is waited for: "paused" is heard at once.
  t.cutSpeech();
  t.sayPromptAsync("paused");
  t.session.idleTicks = kPausedAbove + 1;
}

void resumeStep(Tutor& t) {
  t.form(control::kPausePicture).hide();
  t.session.idleTicks = 0;
  t.cutSpeech();
  // The screen behind the picture is back before "resumed" is heard.
  t.repaint();
  t.sayPromptSync("resumed");
}

}  // namespace tavrin
