#pragma once
// The main window's world: the learner's session, the process-wide values, the window's
// controls, the loaded catalogues and the platform services. Every room of the tutor works on
// it through plain functions; the window class itself only forwards events.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <array>

#include "core/activity.h"
#include "core/braille_table.h"
#include "core/drill.h"
#include "core/key_capture.h"
#include "core/key_catalogue.h"
#include "core/list_library.h"
#include "core/result_history.h"
#include "core/services.h"
#include "core/spelling_lists.h"
#include "core/tutor_session.h"
#include "core/word_lists.h"
#include "platform/learners.h"
#include "platform/platform.h"
#include "platform/random_source.h"
#include "voice/prompt_catalogue.h"
#include "voice/speaker.h"

namespace tavrin {

struct Tutor {
  explicit Tutor(Platform& p, ProcessValues& values);

  Platform& platform;
  ProcessValues& process;
  TutorSession session;
  Form form{kMainScreenName};

  // Loaded once at start-up.
  KeyCatalogue keys;
  BrailleTable braille;
  PromptCatalogue prompts;
  // What the exams and spelling tests draw from.
  LessonMaterial material;
  // The class's own lists, and what the learner is still to hear about them.
  ClassLists classLists;

  std::unique_ptr<SpeechEngine> engine;  // this window's voice object
  Speaker speaker;
  RandomSource random;
  KeyCapture capture{platform.keyboard()};
  ResultHistory history;  // keeps nothing until a store is attached
  // Words for the learner from outside the tutor's own rooms (the class folder that cannot be
  // reached), asked for on the idle timer; empty when there are none.
  std::function<std::string()> takeNotice;
  // The learners sharing this computer; none: one learner, as always.
  LearnerRoster* learners = nullptr;

  // Moves the learner to the main menu, a section or out (the effect `moveTo`); set by the main
  // window, which knows the way to each.
  std::function<void(Section)> moveTo;
  // The activities that own their state, by kind, for the shell to route to; set by the main
  // window, which owns them. A kind not set yet is a room still working on this Tutor.
  std::array<Activity*, kActivityKinds> activities{};
  Activity* activity(ActivityKind kind) { return activities[static_cast<std::size_t>(kind)]; }
  // What the activities share.
  Services services() {
    return Services{.settings = process.settings,
                    .keyboard = platform.keyboard(),
                    .capture = capture,
                    .keys = keys,
                    .history = history,
                    .random = random,
                    .timers = platform.timers(),
                    .material = material};
  }

  // What the shell keeps of the learner's place that a drill reads and moves on.
  DrillPlace drillPlace() {
    return DrillPlace{.section = session.section,
                      .part = session.part,
                      .phase = session.phase,
                      .idleTicks = session.idleTicks,
                      .keyCount = session.keyCount,
                      .coloursSwapped = session.coloursSwapped};
  }

  // Convenience: the services every room uses.
  Timers& timers() { return platform.timers(); }
  Keyboard& keyboard() { return platform.keyboard(); }
  bool isActiveScreen() const { return process.activeScreen == kMainScreenName; }

  // Speaking and sounds. While `syncSpeech` is above 0 the next prompt or text is heard to its
  // end before the tutor goes on (and takes one off it); sounds then play to their end too but
  // take nothing off. The Sync and Async forms set it to 1 or 0 first.
  void setNextSpeechSync(bool sync) { process.syncSpeech = sync ? 1 : 0; }
  // A prompt of the catalogue by its key; a key the catalogue lacks is silence.
  void sayPrompt(std::string_view key) { speaker.sayPrompt(key); }
  void sayPromptSync(std::string_view key) {
    setNextSpeechSync(true);
    sayPrompt(key);
  }
  void sayPromptAsync(std::string_view key) {
    setNextSpeechSync(false);
    sayPrompt(key);
  }
  // The name of a key pressed in practice: dropped by the next key's name if it has not begun.
  void sayKeyName(std::string_view key) {
    setNextSpeechSync(false);
    speaker.sayKeyName(key);
  }
  void sayKeyReminder(std::string_view key) {
    setNextSpeechSync(false);
    speaker.sayKeyReminder(key);
  }
  // A literal text of the tutor's own, named `label` in transcripts and traces.
  void sayNoteAsync(std::string_view label, std::string_view text) {
    setNextSpeechSync(false);
    speaker.sayNote(label, text);
  }
  // Cuts short what is being said and what is queued, so that the next words are heard at once.
  void cutSpeech() { speaker.cut(); }
  // Literal text, as it stands.
  void sayText(std::string_view text) { speaker.sayText(text); }
  void sayTextSync(std::string_view text) {
    setNextSpeechSync(true);
    sayText(text);
  }
  void sayTextAsync(std::string_view text) {
    setNextSpeechSync(false);
    sayText(text);
  }
  // A built-in sound by name. After playitSync the next speech is heard to its end as well.
  void playit(std::string_view name);
  void playitSync(std::string_view name) {
    setNextSpeechSync(true);
    playit(name);
  }
  void playitAsync(std::string_view name) {
    setNextSpeechSync(false);
    playit(name);
  }
  bool keyClickOn() const { return process.settings.keyClick == "On"; }
  // Redraws the window at once.
  void repaint() { form.repaint(); }
};

}  // namespace tavrin
