#pragma once
// The Braille section: its screen with the drawn cell, and its five parts (practice, exercise,
// test, exam, remedial) as they turn completed chords into answers. The chord entry itself is
// in chord_entry.h.
#include <cstdint>
#include <string_view>

#include "braille/chord_entry.h"

namespace tavrin {

struct Drill;

// The section's screen in its practice state, waiting for the space bar: the part bar, the
// drawn cell (all dots white), the large caption label, and the entry box with the focus.
void showBrailleSection(Drill& drill, ChordEntryState& chord);

// The space bar let go while a part waits (its key-down resumed from a pause): starts the part.
void startOnRelease(Drill& drill, ChordEntryState& chord);

// Each key release while a part runs: presents the item or word that is due, or takes the
// release as an answer.
void brailleLessonLoop(Drill& drill, ChordEntryState& entry, int keyCode);

// Shows a Grade 1 text in the large label, draws the screen at once and speaks the text's
// prompt, heard to the end.
void announceBraille(Drill& drill, std::string_view text);

// The exam word's font size: `labelSize`, or smaller when the word measured at the window's own
// font size (`measuredWidth` twips at `windowFontSize` points) would fill more than about 80 %
// of the label's width. A width of 0 or less keeps `labelSize`.
double fittedWordFontSize(double labelSize, double windowFontSize, double labelWidth,
                          double measuredWidth);

// The font size of the window itself, which the exam measures its words in.
inline constexpr double kWindowFontSize = 8.25;

}  // namespace tavrin
