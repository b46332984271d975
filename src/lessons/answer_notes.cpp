#include "lessons/answer_notes.h"

#include <string>

#include "core/tutor.h"
#include "lessons/drill_selection.h"
#include "lessons/runs.h"
#include "platform/key_codes.h"

namespace tavrin {
namespace {

// A key's name as the tutor speaks it, for keys that type nothing ("Tab", "Escape").
std::string keyName(const Tutor& t, int keyCode) {
  const KeyRecord& r = t.keys.record(keyCode);
  std::string name(t.prompts.lookup(r.promptKey));
  if (name.empty()) name = r.caption;
  if (name.empty()) name = "key " + std::to_string(keyCode);
  return name;
}

// "Ctrl-S", in the form the shortcut labels take.
std::string combination(const Tutor& t, int keyCode, int modifiers) {
  std::string text;
  if (modifiers & mod::kCtrl) text += "Ctrl-";
  if (modifiers & mod::kAlt) text += "Alt-";
  if (modifiers & mod::kShift) text += "Shift-";
  const std::string& caption = t.keys.record(keyCode).caption;
  return text + (caption.empty() ? keyName(t, keyCode) : caption);
}

}  // namespace

void noteKeyAnswer(Tutor& t, int keyCode, int modifiers, bool right) {
  if (!t.history.attached()) return;
  const TutorSession& s = t.session;
  if (s.section == Section::kShortcuts) {
    t.history.noteAnswer(shortcutOfItem(t).label, combination(t, keyCode, modifiers), right);
    return;
  }
  const bool exercise = s.part == Part::kExercise || s.part == Part::kRemedial;
  std::string typed = typedText(t, keyCode, modifiers, exercise && s.section == Section::kLetters);
  if (typed.empty()) typed = keyName(t, keyCode);
  t.history.noteAnswer(s.currentItem, typed, right);
}

}  // namespace tavrin
