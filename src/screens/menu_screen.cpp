#include "screens/menu_screen.h"

#include <cmath>

#include "core/control_names.h"
#include "core/key_capture.h"
#include "core/tutor.h"

namespace tavrin {
namespace {

constexpr const char* kCaptions[7] = {"  1  Letter keys",
                                      "  2  Letters and punctuation",
                                      "  3  Shortcuts and other keys",
                                      "  4  Braille introduction",
                                      "  5  Spelling",
                                      "      Settings",
                                      "      Exit"};

}  // namespace

void showmenu(Tutor& t) {
  Form& f = t.form;
  removeCapture(t);
  for (Control* k : f.all(control::kKey)) k->setBackColour(colours::kButtonFace);
  f(control::kMessage).setCaption("Use the arrow keys to choose, then press the enter key");
  t.session.remedialKeys.clear();
  f(control::kExitButton).hide();
  f(control::kTick).hide();
  f(control::kCross).hide();
  f(control::kTitle).setCaption("Tavrin").show().setBackColour(colours::kWhite);
  f(control::kTitle).setForeColour(colours::kBlue);
  f(control::kLowerPanel).hide();
  f(control::kBarPanel).hide();
  for (Control* b : f.all(control::kPartBar)) b->hide();
  f(control::kPartBarFrame).hide();
  for (Control* k : f.all(control::kKey)) k->hide();
  f(control::kBeginButton).hide();
  f(control::kMenuHighlight).hide();
  Control& line5 = f(control::kMenuLine, 5);
  for (int m = 0; m <= 2; ++m) {
    f(control::kMenuLine, m).setTop(line5.top()).setLeft(line5.left()).setHeight(line5.height());
    f(control::kMenuLine, m).setWidth(line5.width()).setFontSize(line5.font().size);
  }
  f(control::kMenuHighlight).setHeight(1.5 * line5.height()).setWidth(1.5 * line5.width());
  double partTop = f(control::kPartText).top();
  double lineHeight = f(control::kMenuLine, 0).height();
  for (int m = 0; m <= 6; ++m) {
    Control& line = f(control::kMenuLine, m);
    line.show().setBackColour(colours::kWhite).setForeColour(colours::kBlack);
    line.setAlign(Align::kLeft);
    line.setTop(1.5 * partTop + 1.5 * m * lineHeight);
    line.setCaption(kCaptions[m]);
  }
  t.session.phase = Phase::kMenu;
  t.session.menuIndex = -1;
  f(control::kClock).hide();
  f(control::kScore).hide();
  f(control::kPartText).hide();
  f(control::kMenuPicture).place(0, 0, f.screenWidth(), f.screenHeight()).show();
  f(control::kChordEntry).hide();
  f(control::kBrailleBlock).hide();
  for (Control* d : f.all(control::kBrailleDot)) d->hide();
  f(control::kItem).hide();
  f.setFocus(nullptr);
  if (t.keyboard().capsLockOn()) t.keyboard().switchCapsLockOff();
  // Practice's own idea of Caps Lock follows: back in practice, letters are named and shown as
  // the keyboard now types them.
  t.session.practiceCapsLock = false;
}

void hideMenu(Form& f) {
  f(control::kMenuPicture).hide();
  f(control::kTick).hide();
  f(control::kCross).hide();
  f(control::kMenuHighlight).hide();
  for (Control* m : f.all(control::kMenuLine)) m->hide();
}

void highlightMenuLine(Tutor& t, int line) {
  Form& f = t.form;
  Control& l = f(control::kMenuLine, line);
  Control& h = f(control::kMenuHighlight);
  h.setTop(std::nearbyint(l.top() - (h.height() - l.height()) / 2));
  h.setLeft(std::nearbyint(l.left() - (h.width() - l.width()) / 2));
  h.show();
}

}  // namespace tavrin
