#pragma once
// The parts of the keyboard sections: the begin prompt, practice, and the keys of the timed
// exercise, test and remedial runs. The run timer is in hesitation.h, the run end in
// run_results.h.
#include <cstdint>
#include <string>

#include "lessons/hesitation.h"
#include "lessons/run_results.h"

namespace tavrin {

struct Drill;

// Keys received by the begin button while it is shown.
void waitingKeyDown(Drill& drill, int keyCode, int modifiers);
// Keys of sections 1 to 3 once a part has been entered (phase not 0).
void runKeyDown(Drill& drill, int keyCode, int modifiers);

// The text a key types, as the judging compares it with the item: the key's caption, its
// shifted caption when Shift alone is held, a single space for the space bar; lower-cased when
// `lowerCase` is set (section 1 exercises, where Shift does not matter).
std::string typedText(const Drill& drill, int keyCode, int modifiers, bool lowerCase);

}  // namespace tavrin
