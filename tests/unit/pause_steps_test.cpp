// The pause over whatever is in front, with no window: the picture covers the screen, "paused"
// is heard at once, and resuming draws the screen again before "resumed" is said to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/control_names.h"
#include "core/pause_steps.h"
#include "core/tick_durations.h"
#include "recording_effects.h"

namespace tavrin {
namespace {

TEST(PauseSteps, PauseCoversTheScreenAndResumeDrawsItBeforeSpeaking) {
  RecordingEffects effects;
  Form& f = effects.screen();
  f.setScreenSize(19200, 10800);
  int idleTicks = 7;
  pauseStep(effects, idleTicks);
  const Control& picture = f(control::kPausePicture);
  EXPECT_TRUE(picture.visible());
  EXPECT_EQ(picture.width(), f.screenWidth());
  EXPECT_EQ(picture.height(), f.screenHeight());
  EXPECT_GT(idleTicks, kPausedAbove);
  EXPECT_EQ(effects.said, (std::vector<std::string>{"cut", "prompt paused nowait"}));

  effects.said.clear();
  resumeStep(effects, idleTicks);
  EXPECT_FALSE(picture.visible());
  EXPECT_EQ(idleTicks, 0);
  EXPECT_EQ(effects.said, (std::vector<std::string>{"cut", "repaint", "prompt resumed wait"}));
}

}  // namespace
}  // namespace tavrin
