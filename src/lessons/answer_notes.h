#pragma once
// Tells the learner's history about the first answer to each item of a drill run: what was
// asked for and, when it was wrong, what was typed instead. Nothing in the run changes.
#include <cstdint>

namespace tavrin {

struct Drill;

// Call before the answer is counted (`attemptCount` still holds the answers before it).
void noteKeyAnswer(Drill& drill, int keyCode, int modifiers, bool right);

}  // namespace tavrin
