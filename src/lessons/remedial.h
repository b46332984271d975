#pragma once
// The remedial analysis that opens the remedial part: which keys (or Braille cells) the
// learner gets wrong often. The verdict is left in `remedialKeys`: empty means there is nothing
// to drill and the caller returns to the main menu.
namespace tavrin {

struct Drill;

// Sections 1 and 2: from the key confusion counts (with the section 1 exam words folded in
// once). A key is weak when it was pressed wrongly at least twice and in at least a third of
// its presses. Needs 20 presses and a run completed without Esc, and 90 percent overall for a
// remedial exercise; otherwise it says why and the section returns to the main menu.
void findWeakKeys(Drill& drill);
// Section 4: from the Braille cell counts, which it then clears. A cell is weak when it was
// missed at least twice and in more than a quarter of the times it was asked. Needs 10 cells
// asked and 80 percent overall.
void findWeakBrailleCells(Drill& drill);

}  // namespace tavrin
