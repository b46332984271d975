#include "screens/section_screen.h"

#include <cctype>
#include <string>

#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/menu_screen.h"

namespace tavrin {

void clearKeys(Form& form) {
  for (Control* k : form.all("kbd")) k->setBackColour(colours::kButtonFace);
}

void lightKey(Form& form, int button) {
  if (Control* k = form.find("kbd", button)) k->setBackColour(colours::kRed);
}

void lightModifiers(Form& form, int modifiers) {
  if (modifiers & mod::kShift) lightKey(form, 41), lightKey(form, 53);
  if (modifiers & mod::kCtrl) lightKey(form, 54), lightKey(form, 61);
  if (modifiers & mod::kAlt) lightKey(form, 56);
}

void showBareSectionScreen(Form& f) {
  hideMenu(f);
  for (Control* b : f.all("lblBar")) b->hide();
  f("shpBar").hide();
  f("Shape1").show();
  f("Shape2").show();
  for (Control* k : f.all("kbd")) k->hide();
  f("lblScore").hide();
  f("lblTime").hide();
}

void updatePartBar(Tutor& t) {
  Form& f = t.form;
  for (Control* b : f.all("lblBar")) b->show().setBackColour(colours::kWhite);
  if (t.session.section == Section::kShortcuts) {
    f("lblBar", 3).hide();
    f("lblBar", 4).hide();
  }
  f("lblTitle").hide();
  int index = number(t.session.part) - 1;
  if (Control* current = f.find("lblBar", index)) {
    current->setBackColour(colours::kYellow);
    f("shpBar").place(current->left(), current->top(), current->width(), current->height());
    f("shpBar").show();
  }
}

void showkeys(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  f("cmdhide").hide();
  hideMenu(f);
  f("Shape1").show().setBackColour(colours::kBlack);
  f("Shape2").show().setBackColour(colours::kBlack);
  for (Control* k : f.all("kbd")) k->show();
  f("cmdBegin").show();
  f.setFocus(&f("cmdBegin"));
  f("lblTitle").setCaption("Tavrin");
  f("lblScore").hide();
  f("lblTime").hide();
  f("txtperkins").hide();
  f("block").hide();
  for (Control* d : f.all("Dot")) d->hide();
  Control& bc = f("lblBC");
  bc.hide().place(0, 0, f.screenWidth(), f("Shape1").height());
  bc.setFontSize(bc.height() / 40).setCaption("").setAlign(Align::kCentre).show();
  static constexpr const char* kTitles[] = {"1: Letter keys", "2: Letters and punctuation",
                                            "3: Shortcuts and other keys"};
  if (s.section >= Section::kLetters && s.section <= Section::kShortcuts)
    f("lblTitle").setCaption(kTitles[number(s.section) - 1]);
  f("Label5").setCaption("Press keys and I'll tell you what they are");
  f("lblPart").setCaption(
      "Practice: Press keys and I'll tell you what they are.\rPress the escape key when done");
  f("lblPart").show();
  s.part = Part::kPractice;
  updatePartBar(t);
  t.sayPromptAsync("practice" + std::to_string(number(s.section)));
  t.timers().setEnabled(TimerId::kRun, true);
  s.ticksLeft = 1500;
  for (int range : {15, 29, 43}) {
    int last = range == 15 ? 24 : range == 29 ? 37 : 49;
    for (int b = range; b <= last; ++b) {
      Control& k = f("kbd", b);
      std::string caption = k.caption();
      for (char& c : caption) c = char(std::toupper(static_cast<unsigned char>(c)));
      k.setCaption(caption);
    }
  }
}

}  // namespace tavrin
