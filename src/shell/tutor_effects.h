#pragma once
// Effects carried out at once on the main window: speech through its speaker, sounds, its
// screen; the place the learner moves to is the shell's (Tutor::moveTo).
#include <optional>

#include "core/effects.h"
#include "core/tutor.h"

namespace tavrin {

class TutorEffects final : public Effects {
 public:
  explicit TutorEffects(Tutor& tutor) : tutor_(tutor) {}

  void sayPrompt(std::string_view key, Wait wait) override;
  void sayText(std::string_view text, Wait wait) override;
  void sayKeyName(std::string_view key) override { tutor_.sayKeyName(key); }
  void sayKeyReminder(std::string_view key) override { tutor_.sayKeyReminder(key); }
  void sayNote(std::string_view label, std::string_view text) override {
    tutor_.sayNoteAsync(label, text);
  }
  void speakUnasked() override {
    if (!unasked_) unasked_.emplace(tutor_.speaker);
  }
  void play(std::string_view sound, Wait wait) override;
  void cutSpeech() override { tutor_.cutSpeech(); }
  Form& screen() override { return tutor_.form; }
  void repaint() override { tutor_.repaint(); }
  void moveTo(Section next) override;
  void settleAtMenu() override;

 private:
  void setWait(Wait wait);

  Tutor& tutor_;
  std::optional<Speaker::Unasked> unasked_;
};

}  // namespace tavrin
