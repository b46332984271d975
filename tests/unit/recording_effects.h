#pragma once
// Effects kept as lines, in the order an activity asks for them, on a screen laid out as the
// tutor's: an activity's unit test needs no window, speech engine or sound.
#include <algorithm>
#include <string>
#include <vector>

#include "core/effects.h"
#include "screens/layout.h"

namespace tavrin {

inline std::string waitName(Wait wait) {
  return wait == Wait::kYes ? " wait" : wait == Wait::kNo ? " nowait" : "";
}

// Keeps every effect as a line, in the order asked for, on a screen laid out as the tutor's.
class RecordingEffects : public Effects {
 public:
  RecordingEffects() { buildMainWindow(form_); }
  void sayPrompt(std::string_view key, Wait wait) override {
    said.push_back("prompt " + std::string(key) + waitName(wait));
  }
  void sayText(std::string_view text, Wait wait) override {
    said.push_back("text " + std::string(text) + waitName(wait));
  }
  void sayKeyName(std::string_view key) override { said.push_back("key " + std::string(key)); }
  void sayKeyReminder(std::string_view key) override {
    said.push_back("reminder " + std::string(key));
  }
  void sayNote(std::string_view label, std::string_view text) override {
    said.push_back("note " + std::string(label) + " " + std::string(text));
  }
  void speakUnasked() override { said.emplace_back("unasked"); }
  void play(std::string_view sound, Wait wait) override {
    said.push_back("sound " + std::string(sound) + waitName(wait));
  }
  void cutSpeech() override { said.emplace_back("cut"); }
  Form& screen() override { return form_; }
  void repaint() override { said.emplace_back("repaint"); }
  void moveTo(Section next) override { said.push_back("move to " + std::to_string(number(next))); }
  void settleAtMenu() override { said.emplace_back("settle at menu"); }

  bool has(const std::string& line) const {
    return std::find(said.begin(), said.end(), line) != said.end();
  }
  std::vector<std::string> said;

 private:
  Form form_{"Quorvel"};
};

}  // namespace tavrin
