#pragma once
// What the main window keeps of the learner for the life of the process: where they are, the
// idle count, the first question and the desktop's answers. What each activity does is its own.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/place.h"
#include "core/tick_durations.h"
#include "platform/settings_storage.h"

namespace tavrin {

// Each group below belongs to one room: only that room reads or writes it.

// Who is learning: the tutor asks first when several learners share the computer (shell/).
struct WhoIsLearningState {
  bool asking = false;
  bool typingName = false;         // "a new learner": the name being typed, in `typedName`
  int line = -1;                   // the name chosen (or "a new learner" after the names); -1 none
  std::vector<std::string> names;  // UTF-8, as offered
  std::string typedName;
};

// The desktop's answers about the shortcut keys (shell/).
struct DesktopQuestionState {
  // The desktop's question is shown in place of the part's instructions, which are kept here
  // meanwhile.
  bool questionShown = false;
  std::string partTextBeforeQuestion;
  // The learner has heard, once this start, that the desktop keeps its shortcuts.
  bool refusalTold = false;
  // When a close request was last taken as the drilled Alt+F4 (monotonic ms; -1 none).
  int64_t closeAskedAtMs = -1;
};

struct TutorSession {
  Section section = Section::kMenu;
  Part part = Part::kNone;  // none in the spelling section, which has kinds of test of its own
  Phase phase = Phase::kMenu;
  int keyCount = 0;  // keys since the part began; saturates at 32767
  int idleTicks = 0;
  int exitKeyDelay = 0;
  int exitKeySpeed = 0;

  WhoIsLearningState whoIsLearning;  // the first question, when learners share the computer
  DesktopQuestionState desktop;      // the desktop's answers about the shortcut keys

  // Set when the program has been told to end; nothing runs after it.
  bool ending = false;
  // F4 has swapped the labels' colours (an odd number of times): colours given later follow.
  bool coloursSwapped = false;

  bool paused() const { return idleTicks > kPausedAbove; }
};

// Values shared by both screens for the life of the process.
struct ProcessValues {
  std::string activeScreen;   // "Quorvel" (the main window) or "Settings"
  int syncSpeech = 0;         // while above 0 the next prompt is spoken synchronously
  bool hookRedirect = false;  // a keyboard section entered from the menu is open
  Settings settings;
};

inline constexpr const char* kMainScreenName = "Quorvel";
inline constexpr const char* kSettingsScreenName = "Settings";

}  // namespace tavrin
