#pragma once
// The spoken main menu: the keys that choose and open its lines, and clicks on them.
#include <cstdint>

#include "core/tutor_session.h"

namespace tavrin {

struct Tutor;

// Every key that reaches the menu (phase 0).
void menuKeyDown(Tutor& tutor, int keyCode, int modifiers);
// Opens a section of the menu (or leaves by its Exit line), as Enter on its line does once what
// was queued has been cut.
void enterSection(Tutor& tutor, Section section);
// A mouse click on menu line `line`.
void menuLineClicked(Tutor& tutor, int line);

}  // namespace tavrin
