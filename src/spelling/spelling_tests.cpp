#include "spelling/spelling_tests.h"

#include "platform/key_codes.h"
#include "shell/main_menu.h"
#include "shell/tutor.h"

namespace tavrin {

void showspelling(Tutor& t) {
  Form& f = t.form;
  f("Image1").hide();
  f("Shape3").hide();
  for (Control* m : f.all("lblMenu")) m->hide();
  f("Shape1").show().setBackColour(colours::kWhite);
  f("Shape2").show().setBackColour(colours::kWhite);
  f("lblTitle").setCaption("5: Spelling Tests");
  f("Label5").setCaption("Use the arrow keys to choose, then press the enter key");
  f("lblPart").setCaption("Choose the style of spelling test").show();
  t.session.askedList = "\t";
  t.sayitAsync("spellmenu");
  t.session.spellKind = 0;
  t.session.menuIndex = -1;
}

void spellingKeyDown(Tutor& t, int16_t keyCode, int16_t) {
  // The tests themselves come with the spelling section; Esc leaves it.
  if (keyCode == vk::kEscape && t.session.phase == 1) {
    t.sayitSync("menu");
    showmenu(t);
    t.session.phase = 0;
    t.session.section = 0;
    t.session.part = 0;
  }
}

}  // namespace tavrin
