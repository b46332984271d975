#include "screens/braille_cell.h"

#include "core/braille_table.h"
#include "core/control_names.h"
#include "platform/ui/form.h"

namespace tavrin {

void layOutCell(Form& f) {
  Control& shape2 = f(control::kBarPanel);
  Control& block = f(control::kBrailleBlock);
  block.show();
  block.setHeight(f(control::kLowerPanel).height());
  block.setWidth(block.height() * 5 / 7);
  block.setTop(shape2.top() + shape2.height() / 3);
  block.setLeft(block.width() / 2);
  const double w = block.width() / 5;
  for (int k = 0; k < 6; ++k) {
    Control& dot = f(control::kBrailleDot, k);
    dot.setWidth(w).setHeight(w);
    dot.setTop(block.top() + w * (2 * (k % 3) + 1));
    dot.setLeft(block.left() + (k < 3 ? w : 3 * w));
    dot.setBackColour(colours::kWhite).show();
  }
}

void paintDot(Form& form, int dot, Colour colour) {
  if (Control* d = form.find(control::kBrailleDot, dot - 1)) d->setBackColour(colour);
}

void paintAllDots(Form& form, Colour colour) {
  for (int dot = 1; dot <= 6; ++dot) paintDot(form, dot, colour);
}

void showBrailleDots(Form& f, int cell) {
  for (int dot = 1; dot <= 6; ++dot)
    paintDot(f, dot, (cell >> (dot - 1)) & 1 ? colours::kBlack : colours::kWhite);
}

void showBrailleItem(Form& form, const BrailleTable& braille, const std::string& item) {
  showBrailleDots(form, braille.cellOf(item));
  form(control::kItem).setCaption(BrailleTable::displayText(item));
}

}  // namespace tavrin
