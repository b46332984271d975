#pragma once
// Presenting the drill items of the exercise, test and remedial parts: lit, shown large and
// spoken. The draw itself is in core/drill_draw.h.
#include <string>

namespace tavrin {

struct Drill;
struct Shortcut;

// Sections 1 to 3, right after a new `currentItem` is stored: lights its key (and Shift, or
// in section 3 the shortcut's keys outside the test), shows it in `lblBC` and speaks it.
void presentItem(Drill& drill);

// Draws the next item into `currentItem` (lower-cased in section 1) and presents it.
void drawAndPresent(Drill& drill);

// Lights the keys that make the current item: in sections 1 and 2 the character's button and,
// when it needs Shift, both Shift buttons; in section 3 the shortcut's key (when it has a
// button) and its modifier buttons.
void lightItem(Drill& drill);

// The prompt that names a character item: "a_" and its code, or, for a character the catalogue
// has no such prompt for (the pound sign), the prompt of the key that types it ("k_pound").
std::string characterPromptKey(const Drill& drill, unsigned char code);

// The section-3 entry of an item; an empty shortcut for anything else.
const Shortcut& shortcutOfItem(const Drill& drill);

// Speaks a shortcut: its modifier names (Shift, Ctrl, Alt in that order), each heard to the
// end, then its key's prompt, queued.
void sayShortcut(Drill& drill, const Shortcut& shortcut);

}  // namespace tavrin
