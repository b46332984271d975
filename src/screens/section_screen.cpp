#include "screens/section_screen.h"

#include <cctype>
#include <string>
#include <string_view>

#include "core/control_names.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/menu_screen.h"

namespace tavrin {

void clearKeys(Form& form) {
  for (Control* k : form.all(control::kKey)) k->setBackColour(colours::kButtonFace);
}

void lightKey(Form& form, int button) {
  if (Control* k = form.find(control::kKey, button)) k->setBackColour(colours::kRed);
}

void lightModifiers(Form& form, int modifiers) {
  if (modifiers & mod::kShift) lightKey(form, 41), lightKey(form, 53);
  if (modifiers & mod::kCtrl) lightKey(form, 54), lightKey(form, 61);
  if (modifiers & mod::kAlt) lightKey(form, 56);
}

void setScoreCaption(Form& form, std::string_view caption) {
  Control& score = form(control::kScore);
  score.setCaption(caption);
  // A margin of a fifth of the line's height after the words.
  const double margin = caption.empty() ? 0 : score.height() / 5;
  score.setWidth(form.textWidth(displayCaption(caption), score.font()) + margin);
}

void showRunScore(Tutor& t) {
  const TutorSession& s = t.session;
  setScoreCaption(
      t.form, "Score: " + std::to_string(s.correctCount) + " / " + std::to_string(s.attemptCount));
}

void showBareSectionScreen(Form& f) {
  hideMenu(f);
  for (Control* b : f.all(control::kPartBar)) b->hide();
  f(control::kPartBarFrame).hide();
  f(control::kLowerPanel).show();
  f(control::kBarPanel).show();
  for (Control* k : f.all(control::kKey)) k->hide();
  f(control::kScore).hide();
  f(control::kClock).hide();
}

void paintPanels(Form& f, Colour colour) {
  // Their edges in the same colour: where the two panels overlap no line crosses the ground.
  for (std::string_view panel : {control::kLowerPanel, control::kBarPanel})
    f(panel).setBackColour(colour).setBorderColour(colour);
}

void paintPartBar(Form& f, int current, bool swapped) {
  // Dark text on white, the current part on yellow; after F4 light text on black, the current
  // part's text yellow.
  for (Control* b : f.all(control::kPartBar)) {
    const bool isCurrent = b->index() == current;
    const Colour back = isCurrent ? colours::kYellow : colours::kWindow;
    const Colour fore = colours::kWindowText;
    b->show().setBackColour(swapped ? fore : back).setForeColour(swapped ? back : fore);
  }
  if (Control* c = f.find(control::kPartBar, current)) {
    // The frame stands round the label, outside it, so that it hides none of the part's name.
    Control& frame = f(control::kPartBarFrame);
    const double edge = frame.borderWidth() * kTwipsPerPixel;
    frame.place(c->left() - edge, c->top() - edge, c->width() + 2 * edge, c->height() + 2 * edge);
    frame.show();
  }
}

void updatePartBar(Tutor& t) {
  Form& f = t.form;
  paintPartBar(f, number(t.session.part) - 1, t.session.coloursSwapped);
  if (t.session.section == Section::kShortcuts) {
    f(control::kPartBar, 3).hide();
    f(control::kPartBar, 4).hide();
  }
  f(control::kTitle).hide();
}

void showkeys(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  f(control::kExitButton).hide();
  hideMenu(f);
  paintPanels(f, colours::kBlack);
  f(control::kLowerPanel).show();
  f(control::kBarPanel).show();
  for (Control* k : f.all(control::kKey)) k->show();
  f(control::kBeginButton).show();
  f.setFocus(&f(control::kBeginButton));
  f(control::kTitle).setCaption("Tavrin");
  f(control::kScore).hide();
  f(control::kClock).hide();
  f(control::kChordEntry).hide();
  f(control::kBrailleBlock).hide();
  for (Control* d : f.all(control::kBrailleDot)) d->hide();
  Control& bc = f(control::kItem);
  bc.hide().place(0, 0, f.screenWidth(), f(control::kLowerPanel).height());
  bc.setFontSize(bc.height() / 40).setCaption("").setAlign(Align::kCentre).show();
  static constexpr const char* kTitles[] = {"1: Letter keys", "2: Letters and punctuation",
                                            "3: Shortcuts and other keys"};
  if (s.section >= Section::kLetters && s.section <= Section::kShortcuts)
    f(control::kTitle).setCaption(kTitles[number(s.section) - 1]);
  f(control::kMessage).setCaption("Press keys and I'll tell you what they are");
  f(control::kPartText)
      .setCaption(
          "Practice: Press keys and I'll tell you what they are.\rPress the escape key when done");
  f(control::kPartText).show();
  s.part = Part::kPractice;
  updatePartBar(t);
  t.sayPromptAsync("practice" + std::to_string(number(s.section)));
  t.timers().setEnabled(TimerId::kRun, true);
  s.ticksLeft = 1500;
  capitaliseLetterKeys(f);
}

void capitaliseLetterKeys(Form& f) {
  for (int range : {15, 29, 43}) {
    int last = range == 15 ? 24 : range == 29 ? 37 : 49;
    for (int b = range; b <= last; ++b) {
      Control& k = f(control::kKey, b);
      std::string caption = k.caption();
      for (char& c : caption) c = char(std::toupper(static_cast<unsigned char>(c)));
      k.setCaption(caption);
    }
  }
}

}  // namespace tavrin
