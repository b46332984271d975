#pragma once
// The pause: a full-screen picture over everything until a key resumes.
namespace tavrin {

struct Tutor;

// Shows the pause picture, cuts short what is being said, says "paused" and marks the tutor
// paused.
void pauseStep(Tutor& tutor);
// Hides the pause picture, clears the idle count, cuts short what is being said, draws the
// screen and says "resumed", heard to the end.
void resumeStep(Tutor& tutor);

}  // namespace tavrin
