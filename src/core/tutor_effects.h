#pragma once
// Effects carried out at once on the main window: speech through its speaker, sounds, its
// screen; the place the learner moves to is the shell's (Tutor::moveTo).
#include "core/effects.h"
#include "core/tutor.h"

namespace tavrin {

class TutorEffects final : public Effects {
 public:
  explicit TutorEffects(Tutor& tutor) : tutor_(tutor) {}

  void sayPrompt(std::string_view key, Wait wait) override;
  void sayText(std::string_view text, Wait wait) override;
  void play(std::string_view sound, Wait wait) override;
  void cutSpeech() override { tutor_.cutSpeech(); }
  Form& screen() override { return tutor_.form; }
  void repaint() override { tutor_.repaint(); }
  void moveTo(Section next) override;

 private:
  void setWait(Wait wait);

  Tutor& tutor_;
};

}  // namespace tavrin
