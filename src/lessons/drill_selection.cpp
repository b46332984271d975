#include "lessons/drill_selection.h"

#include <cctype>

#include "core/control_names.h"
#include "core/drill.h"
#include "core/drill_draw.h"
#include "core/key_catalogue.h"
#include "platform/key_codes.h"
#include "screens/braille_cell.h"
#include "screens/section_screen.h"

namespace tavrin {

const Shortcut& shortcutOfItem(const Drill& d) {
  const std::string& item = d.state.currentItem;
  const int code = item.empty() ? 0 : static_cast<unsigned char>(item[0]);
  return d.services.keys.shortcut(code - 32);
}

void lightItem(Drill& d) {
  DrillState& s = d.state;
  if (s.currentItem.empty()) return;
  if (d.place.section == Section::kShortcuts) {
    const Shortcut& sc = shortcutOfItem(d);
    const int button = d.services.keys.record(sc.keyCode).button;
    if (button > 0) lightKey(d.form(), button);
    lightModifiers(d.form(), sc.modifiers);
    return;
  }
  const CharacterEntry e = d.services.keys.typingOf(static_cast<unsigned char>(s.currentItem[0]));
  lightKey(d.form(), e.button);
  if (e.needsShift) lightModifiers(d.form(), mod::kShift);
}

std::string characterPromptKey(const Drill& d, unsigned char code) {
  std::string key = "a_" + std::to_string(code);
  if (!d.prompts.lookup(key).empty()) return key;
  const auto typed = d.services.keys.keyOfCharacter(std::string(1, static_cast<char>(code)));
  if (!typed) return key;
  return std::string(d.services.keys.promptKeyOf(typed->keyCode, typed->shifted ? mod::kShift : 0));
}

void sayShortcut(Drill& d, const Shortcut& shortcut) {
  if (shortcut.modifiers & mod::kShift) d.effects.sayPrompt("k_shift", Wait::kYes);
  if (shortcut.modifiers & mod::kCtrl) d.effects.sayPrompt("k_ctrl", Wait::kYes);
  if (shortcut.modifiers & mod::kAlt) d.effects.sayPrompt("k_alt", Wait::kYes);
  d.effects.sayPrompt(d.services.keys.record(shortcut.keyCode).promptKey, Wait::kNo);
}

void presentItem(Drill& d) {
  DrillState& s = d.state;
  if (s.currentItem.empty()) return;
  Control& bc = d.form()(control::kItem);
  const auto code = static_cast<unsigned char>(s.currentItem[0]);
  if (d.place.section == Section::kLetters || d.place.section == Section::kPunctuation) {
    lightItem(d);
    if (d.place.section == Section::kLetters)
      bc.setCaption(std::string(1, static_cast<char>(std::toupper(code))));
    else
      bc.setCaption(code == '&' ? "&&" : s.currentItem.substr(0, 1));
    d.effects.sayPrompt(characterPromptKey(d, code), Wait::kNo);
  } else if (d.place.section == Section::kShortcuts) {
    const Shortcut& sc = shortcutOfItem(d);
    if (d.place.part == Part::kExercise || d.place.part == Part::kRemedial) lightItem(d);
    bc.setCaption(sc.label);
    sayShortcut(d, sc);
  } else if (d.place.section == Section::kBraille) {
    // Section 4 presents its items as the Braille lessons do: dots and display text, then the
    // prompt, queued (the learner may answer while hearing it).
    showBrailleItem(d.form(), d.braille, s.currentItem);
    d.effects.repaint();
    d.effects.sayPrompt(BrailleTable::promptKey(s.currentItem), Wait::kNo);
  }
}

void drawAndPresent(Drill& d) {
  DrillState& s = d.state;
  s.currentItem = drawBrailleLetter(d);
  if (d.place.section == Section::kLetters)
    for (char& ch : s.currentItem)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  presentItem(d);
  d.services.history.itemAsked();
}

}  // namespace tavrin
