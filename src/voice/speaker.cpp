#include "voice/speaker.h"

#include <string>

#include "voice/prompt_catalogue.h"

namespace tavrin {

void Speaker::sayPrompt(std::string_view promptKey) {
  std::string_view text = catalogue_.lookup(promptKey);
  if (text.empty()) return;
  speak(text, promptKey);
}

void Speaker::sayText(std::string_view text) {
  speak(text, {});
}

void Speaker::sayKeyName(std::string_view promptKey) {
  std::string_view text = catalogue_.lookup(promptKey);
  if (text.empty() || !engine_) return;
  engine_->setPriority(2);
  engine_->speak(wrap(text), kSpeakAsync | kSpeakKeyName, promptKey);
}

void Speaker::sayKeyReminder(std::string_view promptKey) {
  std::string_view text = catalogue_.lookup(promptKey);
  if (text.empty() || !engine_) return;
  engine_->setPriority(2);
  engine_->speak(wrap(text), kSpeakAsync | kSpeakKeyName | kSpeakSameKey, promptKey);
}

void Speaker::cut() {
  if (engine_) engine_->cut();
}

std::string Speaker::wrap(std::string_view text) {
  return "<XML>" + std::string(text) + "</XML>";
}

void Speaker::speak(std::string_view text, std::string_view label) {
  // Errors inside the engine never reach the caller; the counter still goes down.
  std::string wrapped = wrap(text);
  const int origin = unasked_ ? kSpeakUnasked : 0;
  if (engine_) engine_->setPriority(2);
  if (syncSpeech_ > 0) {
    if (engine_) engine_->speak(wrapped, kSpeakSync | origin, label);
    --syncSpeech_;
  } else if (engine_) {
    engine_->speak(wrapped, kSpeakAsync | origin, label);
  }
}

}  // namespace tavrin
