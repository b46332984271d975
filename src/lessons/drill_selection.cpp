#include "lessons/drill_selection.h"

#include <cctype>

#include "core/control_names.h"
#include "core/drill_draw.h"
#include "core/key_catalogue.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/braille_cell.h"
#include "screens/section_screen.h"

namespace tavrin {

const Shortcut& shortcutOfItem(const Tutor& t) {
  const std::string& item = t.session.currentItem;
  const int code = item.empty() ? 0 : static_cast<unsigned char>(item[0]);
  return t.keys.shortcut(code - 32);
}

void lightItem(Tutor& t) {
  TutorSession& s = t.session;
  if (s.currentItem.empty()) return;
  if (s.section == Section::kShortcuts) {
    const Shortcut& sc = shortcutOfItem(t);
    const int button = t.keys.record(sc.keyCode).button;
    if (button > 0) lightKey(t.form, button);
    lightModifiers(t.form, sc.modifiers);
    return;
  }
  const CharacterEntry e = t.keys.typingOf(static_cast<unsigned char>(s.currentItem[0]));
  lightKey(t.form, e.button);
  if (e.needsShift) lightModifiers(t.form, mod::kShift);
}

std::string characterPromptKey(const Tutor& t, unsigned char code) {
  std::string key = "a_" + std::to_string(code);
  if (!t.prompts.lookup(key).empty()) return key;
  const auto typed = t.keys.keyOfCharacter(std::string(1, static_cast<char>(code)));
  if (!typed) return key;
  return std::string(t.keys.promptKeyOf(typed->keyCode, typed->shifted ? mod::kShift : 0));
}

void sayShortcut(Tutor& t, const Shortcut& shortcut) {
  if (shortcut.modifiers & mod::kShift) t.sayPromptSync("k_shift");
  if (shortcut.modifiers & mod::kCtrl) t.sayPromptSync("k_ctrl");
  if (shortcut.modifiers & mod::kAlt) t.sayPromptSync("k_alt");
  t.sayPromptAsync(t.keys.record(shortcut.keyCode).promptKey);
}

void presentItem(Tutor& t) {
  TutorSession& s = t.session;
  if (s.currentItem.empty()) return;
  Control& bc = t.form(control::kItem);
  const auto code = static_cast<unsigned char>(s.currentItem[0]);
  if (s.section == Section::kLetters || s.section == Section::kPunctuation) {
    lightItem(t);
    if (s.section == Section::kLetters)
      bc.setCaption(std::string(1, static_cast<char>(std::toupper(code))));
    else
      bc.setCaption(code == '&' ? "&&" : s.currentItem.substr(0, 1));
    t.sayPromptAsync(characterPromptKey(t, code));
  } else if (s.section == Section::kShortcuts) {
    const Shortcut& sc = shortcutOfItem(t);
    if (s.part == Part::kExercise || s.part == Part::kRemedial) lightItem(t);
    bc.setCaption(sc.label);
    sayShortcut(t, sc);
  } else if (s.section == Section::kBraille) {
    // Section 4 presents its items as the Braille lessons do: dots and display text, then the
    // prompt, queued (the learner may answer while hearing it).
    showBrailleItem(t.form, t.braille, s.currentItem);
    t.repaint();
    t.sayPromptAsync(BrailleTable::promptKey(s.currentItem));
  }
}

void drawAndPresent(Tutor& t) {
  TutorSession& s = t.session;
  s.currentItem = drawBrailleLetter(t);
  if (s.section == Section::kLetters)
    for (char& ch : s.currentItem)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  presentItem(t);
  t.history.itemAsked();
}

}  // namespace tavrin
