#pragma once
// The spoken main menu: seven large lines over a full-screen picture.
#include <cstdint>

namespace tavrin {

struct Tutor;
class Form;

// Draws the menu; does not change `section` and says nothing (the caller does both).
void showmenu(Tutor& tutor);
// Every key that reaches the menu (phase 0).
void menuKeyDown(Tutor& tutor, int16_t keyCode, int16_t modifiers);
// A mouse click on menu line `line`.
void lblMenu_Click(Tutor& tutor, int16_t line);
// Hides what only the main menu shows: its picture, its lines and highlight, and the spelling
// pictures. Every section screen starts with it.
void hideMenu(Form& form);
// The bare frame of a section screen without the keyboard (Braille, spelling): the menu, bars,
// keys, score and time hidden, the two frame shapes shown.
void showBareSectionScreen(Form& form);
// Places the highlight around menu line `line` and shows it.
void highlightMenuLine(Tutor& tutor, int line);

}  // namespace tavrin
