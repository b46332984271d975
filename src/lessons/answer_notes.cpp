#include "lessons/answer_notes.h"

#include <string>

#include "core/drill.h"
#include "lessons/drill_selection.h"
#include "lessons/runs.h"
#include "platform/key_codes.h"

namespace tavrin {
namespace {

// A key's name as the tutor speaks it, for keys that type nothing ("Tab", "Escape").
std::string keyName(const Drill& d, int keyCode) {
  const KeyRecord& r = d.services.keys.record(keyCode);
  std::string name(d.prompts.lookup(r.promptKey));
  if (name.empty()) name = r.caption;
  if (name.empty()) name = "key " + std::to_string(keyCode);
  return name;
}

// "Ctrl-S", in the form the shortcut labels take.
std::string combination(const Drill& d, int keyCode, int modifiers) {
  std::string text;
  if (modifiers & mod::kCtrl) text += "Ctrl-";
  if (modifiers & mod::kAlt) text += "Alt-";
  if (modifiers & mod::kShift) text += "Shift-";
  const std::string& caption = d.services.keys.record(keyCode).caption;
  return text + (caption.empty() ? keyName(d, keyCode) : caption);
}

}  // namespace

void noteKeyAnswer(Drill& d, int keyCode, int modifiers, bool right) {
  if (!d.services.history.attached()) return;
  const DrillState& s = d.state;
  if (d.place.section == Section::kShortcuts) {
    d.services.history.noteAnswer(shortcutOfItem(d).label, combination(d, keyCode, modifiers),
                                  right);
    return;
  }
  const bool exercise = d.place.part == Part::kExercise || d.place.part == Part::kRemedial;
  std::string typed =
      typedText(d, keyCode, modifiers, exercise && d.place.section == Section::kLetters);
  if (typed.empty()) typed = keyName(d, keyCode);
  d.services.history.noteAnswer(s.currentItem, typed, right);
}

}  // namespace tavrin
