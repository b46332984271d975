#include "screens/menu_screen.h"

#include <cmath>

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
  for (Control* k : f.all("kbd")) k->setBackColour(colours::kButtonFace);
  f("Label5").setCaption("Use the arrow keys to choose, then press the enter key");
  t.session.remedialKeys.clear();
  f("cmdhide").hide();
  f("imgTick").hide();
  f("imgCross").hide();
  f("lblTitle").setCaption("Tavrin").show().setBackColour(colours::kWhite);
  f("lblTitle").setForeColour(colours::kBlue);
  f("Shape1").hide();
  f("Shape2").hide();
  for (Control* b : f.all("lblBar")) b->hide();
  f("shpBar").hide();
  for (Control* k : f.all("kbd")) k->hide();
  f("cmdBegin").hide();
  f("Shape3").hide();
  Control& line5 = f("lblMenu", 5);
  for (int m = 0; m <= 2; ++m) {
    f("lblMenu", m).setTop(line5.top()).setLeft(line5.left()).setHeight(line5.height());
    f("lblMenu", m).setWidth(line5.width()).setFontSize(line5.font().size);
  }
  f("Shape3").setHeight(1.5 * line5.height()).setWidth(1.5 * line5.width());
  double partTop = f("lblPart").top();
  double lineHeight = f("lblMenu", 0).height();
  for (int m = 0; m <= 6; ++m) {
    Control& line = f("lblMenu", m);
    line.show().setBackColour(colours::kWhite).setForeColour(colours::kBlack);
    line.setTop(1.5 * partTop + 1.5 * m * lineHeight);
    line.setCaption(kCaptions[m]);
  }
  t.session.phase = Phase::kMenu;
  t.session.menuIndex = -1;
  f("lblTime").hide();
  f("lblScore").hide();
  f("lblPart").hide();
  f("Image1").place(0, 0, f.screenWidth(), f.screenHeight()).show();
  f("txtperkins").hide();
  f("block").hide();
  for (Control* d : f.all("Dot")) d->hide();
  f("lblBC").hide();
  f.setFocus(nullptr);
  if (t.keyboard().capsLockOn()) t.keyboard().switchCapsLockOff();
}

void hideMenu(Form& f) {
  f("Image1").hide();
  f("imgTick").hide();
  f("imgCross").hide();
  f("Shape3").hide();
  for (Control* m : f.all("lblMenu")) m->hide();
}

void highlightMenuLine(Tutor& t, int line) {
  Form& f = t.form;
  Control& l = f("lblMenu", line);
  Control& h = f("Shape3");
  h.setTop(std::nearbyint(l.top() - (h.height() - l.height()) / 2));
  h.setLeft(std::nearbyint(l.left() - (h.width() - l.width()) / 2));
  h.show();
}

}  // namespace tavrin
