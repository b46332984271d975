#pragma once
// The random draw of drill items, which the keyboard and the Braille sections share, and the
// Braille cell that makes the item drawn.
#include <string>

namespace tavrin {

struct Drill;

// The next item as a one-character string. In sections 1 and 2 every fifth draw of a run is
// the space bar; otherwise the section's own candidates, with the learner's weak characters
// (`remedialKeys`) mixed in while a remedial list is set. Never the item drawn last. Updates
// `drawsSinceSpace`, `lastItemCode` and `hesitationTicks`; in section 3 every candidate drawn
// re-takes the keyboard capture. The caller stores the result (lower-cased in section 1).
std::string drawBrailleLetter(Drill& drill);

// `expectedCell` becomes the Braille cell that produces `currentItem` (0 when none does).
void setExpectedBrailleCell(Drill& drill);

// Section 2 never draws these characters (the double quote, hash, slash, less-than and
// greater-than, at sign, 91..96 and everything from 123 up).
bool neverDrawnInSection2(int code);

}  // namespace tavrin
