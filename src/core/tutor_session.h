#pragma once
// The main window's learner state for the life of the process. Every field starts at zero or
// empty; counts that are capped stop at INT16_MAX, as the kept results always have.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/place.h"
#include "core/tick_durations.h"
#include "platform/settings_storage.h"

namespace tavrin {

inline constexpr int kConfusionButtons = 88;
inline constexpr int kWordTableSize = 5001;  // words 1..5000; index 0 unused
inline constexpr int kBrailleCells = 64;

struct WordTable {
  // Block 1 target words (upper case), block 2 typed in section 1, block 3 typed in Braille.
  std::array<std::array<std::string, kWordTableSize>, 4> blocks;
};

struct BrailleCellCount {
  int asked = 0;
  int missed = 0;
};

// Each group below belongs to one room: only that room reads or writes it.

// Chord entry in the Braille section (braille/).
struct ChordEntryState {
  int dots = 0;  // the chord being built: dot n is bit n - 1, the space bar 128
  // The dot keys (bits 1..32) and the space bar (64) that are down now.
  int heldKeys = 0;
  // The space bar now down went down while a part waited to begin: only such a press may begin
  // the part on its release. One held through the end of a run must not begin the next.
  bool spaceDownWhileWaiting = false;
};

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
  int itemPos = 0;
  int keyCount = 0;  // saturates at 32767
  int shortcutPending = 0;
  int idleTicks = 0;
  int exitKeyDelay = 0;
  int exitKeySpeed = 0;

  std::string currentItem;
  int expectedCell = 0;
  int lastItemCode = 0;
  int drawsSinceSpace = 0;
  int hesitationTicks = 0;
  int runSeconds = 0;
  int ticksLeft = 0;
  int32_t secondsLeft = 0;
  int correctCount = 0;
  int attemptCount = 0;
  int tryNumber = 0;
  int wordPos = 0;
  int firstUnscoredWord = 0;
  int proverbIndex = 0;
  WordTable wordTable;
  std::array<std::array<int, kConfusionButtons>, kConfusionButtons> confusionCounts{};
  std::array<BrailleCellCount, kBrailleCells> brailleCellCounts{};
  bool runCompleted = false;  // a run of section 1 or 2 ended without Esc
  std::string remedialKeys;
  ChordEntryState chordEntry;     // the Braille section's keys
  bool practiceCapsLock = false;  // practice's own idea of Caps Lock, toggled by its key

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
