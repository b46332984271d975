#pragma once
// The remedial analysis that opens the remedial part: which keys (or Braille cells) the
// learner gets wrong often. The verdict is left in `remedialKeys`: empty means there is nothing
// to drill and the caller returns to the main menu.
namespace tavrin {

struct Tutor;

// Sections 1 and 2: from the key confusion counts (and the section 1 exam words).
void getremedy(Tutor& tutor);
// Section 4: from the Braille cell counts.
void getremedyb(Tutor& tutor);

}  // namespace tavrin
