#pragma once
// The screen of a keyboard section: the 89-button on-screen keyboard, the part bar, the begin
// button, and lighting and clearing keys.
#include <string_view>

#include "platform/ui/colour.h"

namespace tavrin {

struct Tutor;
class Form;

// The Caps Lock key's button on the on-screen keyboard.
inline constexpr int kCapsLockButton = 28;

void showkeys(Tutor& tutor);
// The letter keys' captions in capitals, as a keyboard section shows them.
void capitaliseLetterKeys(Form& form);
// Every on-screen key back to the button face.
void clearKeys(Form& form);
// Lights on-screen button `button` red (buttons outside 0..88 are ignored).
void lightKey(Form& form, int button);
// Lights the buttons of the modifier bits: Shift 41 and 53, Ctrl 54 and 61, Alt 56.
void lightModifiers(Form& form, int modifiers);
// The bare frame of a section screen without the keyboard (Braille, spelling): the menu, bars,
// keys, score and time hidden, the two frame shapes shown.
void showBareSectionScreen(Form& form);
// Fills the two panels behind the keyboard or the Braille and spelling screens with `colour`.
void paintPanels(Form& form, Colour colour);
// Sets the score line. Its box is only as wide as its words: it stands out from whatever lies
// behind it (the big item, light after F4, or the bare screen) and covers nothing beside them.
void setScoreCaption(Form& form, std::string_view caption);
// The score of the run under way: "Score: " right answers " / " items answered.
void showRunScore(Tutor& tutor);
// Shows the part bar with the current part's label yellow and framed.
void updatePartBar(Tutor& tutor);
// Shows the five part labels in the colour scheme in use, part `current` (0 practice .. 4
// remedial) highlighted and framed.
void paintPartBar(Form& form, int current, bool swapped);

}  // namespace tavrin
