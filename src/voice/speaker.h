#pragma once
// Speaking prompts (catalogue keys) and literal texts through a screen's speech engine,
// asynchronously unless `syncSpeech` asks for the next one to be heard to its end.
#include <cstdint>
#include <string_view>

#include "platform/speech_engine.h"

namespace tavrin {

class PromptCatalogue;

class Speaker {
 public:
  Speaker(SpeechEngine* engine, const PromptCatalogue& catalogue, int& syncSpeech)
      : engine_(engine), catalogue_(catalogue), syncSpeech_(syncSpeech) {}

  void setEngine(SpeechEngine* engine) { engine_ = engine; }
  SpeechEngine* engine() const { return engine_; }

  // Speaks the catalogue text of the prompt key; a key the catalogue lacks (or whose text is
  // empty) is silence and leaves `syncSpeech` untouched.
  void sayPrompt(std::string_view promptKey);
  // Speaks the text as it stands, even an empty one.
  void sayText(std::string_view text);
  // The name of a key the learner pressed, by its prompt key, asynchronously: a later key's name
  // drops it if it has not begun to be spoken. Leaves `syncSpeech` untouched.
  void sayKeyName(std::string_view promptKey);
  // More of the answer to the same key, after its name (a reminder of what pressing it again
  // does): queued behind the name, and dropped with it by a later key's name.
  void sayKeyReminder(std::string_view promptKey);
  // A literal text of the tutor's own that transcripts and traces name by `label`.
  void sayNote(std::string_view label, std::string_view text) { speak(text, label); }
  // Stops what is being said and drops what is queued.
  void cut();

  // While one lives, what the speaker says was not asked for by the learner: it answers no key
  // or button (a hint, an idle prompt, the welcome), and the sound output may trade promptness
  // for fewer wake-ups. Speech is an answer otherwise.
  class Unasked {
   public:
    explicit Unasked(Speaker& speaker) : speaker_(speaker), was_(speaker.unasked_) {
      speaker.unasked_ = true;
    }
    ~Unasked() { speaker_.unasked_ = was_; }
    Unasked(const Unasked&) = delete;
    Unasked& operator=(const Unasked&) = delete;

   private:
    Speaker& speaker_;
    bool was_;
  };

 private:
  void speak(std::string_view text, std::string_view label);
  static std::string wrap(std::string_view text);

  SpeechEngine* engine_;
  const PromptCatalogue& catalogue_;
  int& syncSpeech_;
  bool unasked_ = false;
};

}  // namespace tavrin
