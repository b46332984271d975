#pragma once
// What an activity answers with: speech, sounds, what the screen shows, and where the learner
// goes next. The shell carries each out as it is asked for, in order, so that a
// screen drawn before something synchronous is said is seen while it is heard. A test carries
// them out into a record instead, and needs no window.
#include <string_view>

#include "core/place.h"
#include "platform/ui/form.h"

namespace tavrin {

// Whether speech, or a sound, holds the tutor until it has been heard: keys pressed meanwhile
// wait. `kAsSet` follows the last that asked (after a sound that waited, the next speech waits
// too). Speech that answers a key and speech said unasked (on a tick) are told apart by the
// shell, from the event it is carrying.
enum class Wait { kAsSet, kYes, kNo };

class Effects {
 public:
  virtual ~Effects() = default;

  // A prompt of the catalogue by its key (a key the catalogue lacks is silence), or a literal
  // text of the tutor's own.
  virtual void sayPrompt(std::string_view key, Wait wait) = 0;
  virtual void sayText(std::string_view text, Wait wait) = 0;
  // The name of a key just pressed, and the reminder that follows it: never waited for, and
  // dropped by the next key's name if not yet begun.
  virtual void sayKeyName(std::string_view key) = 0;
  virtual void sayKeyReminder(std::string_view key) = 0;
  // A text of the tutor's own that transcripts and traces name by `label`; never waited for.
  virtual void sayNote(std::string_view label, std::string_view text) = 0;
  // From here to the end of the event carried, speech answers no key: a timer's hints, or the
  // results of a run whose time ran out.
  virtual void speakUnasked() = 0;
  // A built-in sound by name.
  virtual void play(std::string_view sound, Wait wait) = 0;
  // What is being said and what is queued stop, so that the next words are heard at once.
  virtual void cutSpeech() = 0;
  // The screen the activity draws on, and drawing it at once.
  virtual Form& screen() = 0;
  virtual void repaint() = 0;
  // Where the learner goes next: the main menu, a section (its activity given that section's
  // content) or out by the Exit line. The activity there comes in front at once and says what
  // it is.
  virtual void moveTo(Section next) = 0;
  // The main menu comes in front without a word of its own: what was just said ends the
  // section. The place's section is left to the caller.
  virtual void settleAtMenu() = 0;
};

}  // namespace tavrin
