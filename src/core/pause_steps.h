#pragma once
// The pause: a full-screen picture over whatever is in front, until a key resumes. The idle
// count carries it: above kPausedAbove while paused.
#include "core/effects.h"

namespace tavrin {

// Shows the pause picture, cuts short what is being said and says "paused".
void pauseStep(Effects& effects, int& idleTicks);
// Hides the pause picture, clears the idle count, cuts short what is being said, draws the
// screen and says "resumed", heard to the end.
void resumeStep(Effects& effects, int& idleTicks);

}  // namespace tavrin
