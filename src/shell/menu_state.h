#pragma once
// What the tutor decides whenever the learner is back at the main menu, whatever brought them
// there; the menu's screen only draws.
namespace tavrin {

struct Tutor;

// The keyboard goes back to the desktop, Caps Lock off and nothing running (the sections clear
// their remedial keys and practice's idea of Caps Lock as they come in front again); then the main
// menu comes in front with no line chosen, drawn (not yet painted). Leaves `section` and speech to
// the caller.
void settleAtMenu(Tutor& tutor);

}  // namespace tavrin
