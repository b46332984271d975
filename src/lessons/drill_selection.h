#pragma once
// Drill items of the exercise, test and remedial parts: the random draw of the next item, the
// Braille cell that makes it, and presenting a new item (lit, shown large and spoken).
#include <string>

namespace tavrin {

struct Tutor;
struct Shortcut;

// The next item as a one-character string. In sections 1 and 2 every fifth draw of a run is
// the space bar; otherwise the section's own candidates, with the learner's weak characters
// (`remedialKeys`) mixed in while a remedial list is set. Never the item drawn last. Updates
// `drawsSinceSpace`, `lastItemCode` and `hesitationTicks`; in section 3 every candidate drawn
// re-takes the keyboard capture. The caller stores the result (lower-cased in section 1).
std::string chooseletter(Tutor& tutor);

// `expectedCell` becomes the Braille cell that produces `currentItem` (0 when none does).
void setExpectedBrailleCell(Tutor& tutor);

// Sections 1 to 3, right after a new `currentItem` is stored: lights its key (and Shift, or
// in section 3 the shortcut's keys outside the test), shows it in `lblBC` and speaks it.
void presentItem(Tutor& tutor);

// Draws the next item into `currentItem` (lower-cased in section 1) and presents it.
void drawAndPresent(Tutor& tutor);

// Lights the keys that make the current item: in sections 1 and 2 the character's button and,
// when it needs Shift, both Shift buttons; in section 3 the shortcut's key (when it has a
// button) and its modifier buttons.
void lightItem(Tutor& tutor);

// The section-3 entry of an item; an empty shortcut for anything else.
const Shortcut& shortcutOfItem(const Tutor& tutor);

// Speaks a shortcut: its modifier names (Shift, Ctrl, Alt in that order), each heard to the
// end, then its key's prompt, queued.
void sayShortcut(Tutor& tutor, const Shortcut& shortcut);

// Section 2 never draws these characters (the double quote, hash, slash, less-than and
// greater-than, at sign, 91..96 and everything from 123 up).
bool neverDrawnInSection2(int code);

}  // namespace tavrin
