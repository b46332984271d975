#pragma once
// The main menu's screen: seven large lines over a full-screen picture, and the highlight that
// frames the chosen line.
namespace tavrin {

struct Tutor;
class Form;

// Draws the menu; decides nothing and says nothing (the caller settles the tutor at the menu
// with settleAtMenu first).
void showMainMenu(Form& form);
// Hides what only the main menu shows: its picture, its lines and highlight, and the spelling
// pictures. Every section screen starts with it.
void hideMenu(Form& form);
// Places the highlight around menu line `line` and shows it.
void highlightMenuLine(Form& form, int line);

}  // namespace tavrin
