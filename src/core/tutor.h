#pragma once
// The main window's world: the learner's session, the process-wide values, the window's
// controls, the loaded catalogues and the platform services. Every room of the tutor works on
// it through plain functions; the window class itself only forwards events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/braille_table.h"
#include "core/key_catalogue.h"
#include "core/spelling_lists.h"
#include "core/tutor_session.h"
#include "core/word_lists.h"
#include "platform/platform.h"
#include "platform/random_source.h"
#include "voice/prompt_catalogue.h"
#include "voice/speaker.h"

namespace tavrin {

struct Tutor {
  explicit Tutor(Platform& platform, ProcessValues& process);

  Platform& platform;
  ProcessValues& process;
  TutorSession session;
  Form form{kMainScreenName};

  // Loaded once at start-up.
  KeyCatalogue keys;
  BrailleTable braille;
  PromptCatalogue prompts;
  std::vector<std::string> words;
  ProverbTable proverbs;
  SpellPairs spellPairs;
  std::vector<std::string> spellWords;

  std::unique_ptr<SpeechEngine> engine;  // this window's voice object
  Speaker speaker;
  RandomSource random;
  // Brings the settings screen in front (the main menu's "Settings" line); set by the main
  // window, which owns that screen.
  std::function<void()> openSettings;

  // Convenience: the services every room uses.
  Timers& timers() { return platform.timers(); }
  Keyboard& keyboard() { return platform.keyboard(); }
  int16_t& syncSpeech() { return process.syncSpeech; }
  bool isActiveScreen() const { return process.activeScreen == kMainScreenName; }

  void sayit(std::string_view key) { speaker.sayit(key); }
  void sayit2(std::string_view text) { speaker.sayit2(text); }
  // sayit with syncSpeech set first (1: heard to the end before going on; 0: queued).
  void sayitSync(std::string_view key) {
    process.syncSpeech = 1;
    speaker.sayit(key);
  }
  void sayitAsync(std::string_view key) {
    process.syncSpeech = 0;
    speaker.sayit(key);
  }
  void playit(std::string_view name);
  bool keyClickOn() const { return process.settings.keyClick == "On"; }
  // Redraws the window at once.
  void repaint() { form.repaint(); }
};

}  // namespace tavrin
