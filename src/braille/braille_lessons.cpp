#include "braille/braille_lessons.h"

#include "shell/tutor.h"

namespace tavrin {

void showbraille(Tutor& t) {
  Form& f = t.form;
  f("Image1").hide();
  f("Shape3").hide();
  for (Control* m : f.all("lblMenu")) m->hide();
  f("Shape1").show().setBackColour(colours::kWhite);
  f("Shape2").show().setBackColour(colours::kWhite);
  f("lblTitle").setCaption("4: Braille introduction");
  f("Label5").setCaption("S D F = 3 2 1           4 5 6 = J K L");
  f("cmdhide").show();
  f("txtperkins").show();
  f.setFocus(&f("txtperkins"));
  t.sayitAsync("practice4");
  t.session.part = 1;
}

// The chord entry is built with the Braille lessons; until then keys are taken and dropped.
void txtperkins_KeyDown(Tutor&, int16_t, int16_t) {}
void txtperkins_KeyUp(Tutor&, int16_t, int16_t) {}

}  // namespace tavrin
