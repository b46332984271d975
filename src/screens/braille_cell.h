#pragma once
// The drawn Braille cell of the Braille section: a white block with its six dots, painted with
// the cell of the current item or with the chord being made.
#include <string>

namespace tavrin {

class BrailleTable;
class Form;
struct Colour;

// The block as high as `Shape1`, a 5 by 7 grid of dot widths, the dots on its odd grid lines;
// every dot white and shown.
void layOutCell(Form& form);
// Paints one dot (1..6) or all six.
void paintDot(Form& form, int dot, Colour colour);
void paintAllDots(Form& form, Colour colour);
// Paints the six dots with `cell`: black for its dots, white for the others (all white for
// cell 0, which no item makes).
void showBrailleDots(Form& form, int cell);
// A drill item drawn: its cell's dots and its display text in the big label.
void showBrailleItem(Form& form, const BrailleTable& braille, const std::string& item);

}  // namespace tavrin
