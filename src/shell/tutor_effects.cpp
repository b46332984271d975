#include "shell/tutor_effects.h"

#include "shell/main_menu.h"
#include "shell/start_up.h"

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

void TutorEffects::moveTo(ActivityKind next) {
  switch (next) {
    case ActivityKind::kMainMenu:
      if (tutor_.session.section == Section::kSettings)
        returnFromSettings(tutor_);
      else
        showMenuAgain(tutor_);
      return;
    case ActivityKind::kKeyboardSection:
      // The first of the keyboard sections; each of them is entered from its menu line.
      enterSection(tutor_, Section::kLetters);
      return;
    case ActivityKind::kBraille:
      enterSection(tutor_, Section::kBraille);
      return;
    case ActivityKind::kSpelling:
      enterSection(tutor_, Section::kSpelling);
      return;
    case ActivityKind::kSettings:
      enterSection(tutor_, Section::kSettings);
      return;
  }
}

}  // namespace tavrin
