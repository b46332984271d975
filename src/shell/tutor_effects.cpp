#include "shell/tutor_effects.h"

#include "shell/menu_state.h"

namespace tavrin {

void TutorEffects::setWait(Wait wait) {
  if (wait != Wait::kAsSet) tutor_.setNextSpeechSync(wait == Wait::kYes);
}

void TutorEffects::sayPrompt(std::string_view key, Wait wait) {
  setWait(wait);
  tutor_.sayPrompt(key);
}

void TutorEffects::sayText(std::string_view text, Wait wait) {
  setWait(wait);
  tutor_.sayText(text);
}

void TutorEffects::play(std::string_view sound, Wait wait) {
  setWait(wait);
  tutor_.playit(sound);
}

void TutorEffects::moveTo(Section next) {
  if (tutor_.moveTo) tutor_.moveTo(next);
}

void TutorEffects::settleAtMenu() {
  tavrin::settleAtMenu(tutor_);
}

}  // namespace tavrin
