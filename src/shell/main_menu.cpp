#include "shell/main_menu.h"

#include <cmath>
#include <string>

#include "braille/braille_lessons.h"
#include "core/key_capture.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/section_screen.h"
#include "settings/settings_screen.h"
#include "shell/dispatcher.h"
#include "shell/start_up.h"
#include "spelling/spelling_tests.h"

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
  t.session.phase = kPhaseMenu;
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

void menuKeyDown(Tutor& t, int16_t keyCode, int16_t /*modifiers*/) {
  TutorSession& s = t.session;
  if (t.keyClickOn()) t.playit("keyok");
  if (keyCode == vk::kSynF12) {
    s.section = 0;
    goback(t);
    return;
  }
  if (keyCode == vk::kEnter && s.menuIndex == -1) return;
  if (keyCode == vk::kEnter) {
    s.phase = kPhaseWaiting;
    s.section = static_cast<int16_t>(s.menuIndex + 1);
    t.process.hookRedirect = 0;
    if (s.section < 4) {
      t.process.hookRedirect = 1;
      installCapture(t);
      showkeys(t);
    } else {
      removeCapture(t);
    }
    switch (s.section) {
      case 6:
        if (t.engine) t.engine->setPriority(2);
        t.process.activeScreen = kSettingsScreenName;
        openSettingsScreen(t);
        return;
      case 7:
        leaveByExitLine(t);
        return;
      case 4:
        showbraille(t);
        return;
      case 5:
        showspelling(t);
        return;
      default:
        return;
    }
  }
  switch (keyCode) {
    case vk::kSynUp:
      keyCode = vk::kUp;
      break;
    case vk::kSynLeft:
      keyCode = vk::kLeft;
      break;
    case vk::kSynDown:
      keyCode = vk::kDown;
      break;
    case vk::kSynRight:
      keyCode = vk::kRight;
      break;
    default:
      break;
  }
  if (keyCode < vk::kSpace || keyCode > vk::kDown) return;
  if (keyCode == vk::kSpace || keyCode == vk::kRight || keyCode == vk::kDown) ++s.menuIndex;
  if (keyCode == vk::kLeft || keyCode == vk::kUp) --s.menuIndex;
  if (s.menuIndex > 6) s.menuIndex = 0;
  if (s.menuIndex < 0) s.menuIndex = 6;
  highlightMenuLine(t, s.menuIndex);
  t.process.syncSpeech = 0;
  if (s.menuIndex == 5)
    t.sayit2("Settings");
  else if (s.menuIndex == 6)
    t.sayit("exit");
  else
    t.sayit("section" + std::to_string(s.menuIndex + 1));
}

void lblMenu_Click(Tutor& t, int16_t line) {
  if (line < 0 || line > 6) return;
  t.session.menuIndex = line;
  highlightMenuLine(t, line);
  t.repaint();
  int16_t enter = vk::kEnter;
  Form_KeyDown(t, enter, 0);
}

}  // namespace tavrin
