#pragma once
// The main window's learner state for the life of the process. Integers are 16-bit where the
// tutor's arithmetic is 16-bit; every field starts at zero or empty.
#include <array>
#include <cstdint>
#include <string>

#include "platform/settings_storage.h"

namespace tavrin {

inline constexpr int kConfusionButtons = 88;
inline constexpr int kWordTableSize = 5001;  // words 1..5000; index 0 unused
inline constexpr int kBrailleCells = 64;

enum class Part : int16_t {
  kNone = 0,
  kPractice = 1,
  kExercise = 2,
  kTest = 3,
  kExam = 4,
  kRemedial = 5
};

// Phase values.
inline constexpr int16_t kPhaseMenu = 0;
inline constexpr int16_t kPhaseWaiting = 1;
inline constexpr int16_t kPhaseRunning = 2;
inline constexpr int16_t kPhaseSkip = 99;

// idleTicks above this means the program is paused.
inline constexpr int32_t kPausedAbove = 240;

struct WordTable {
  // Block 1 target words (upper case), block 2 typed in section 1, block 3 typed in Braille.
  std::array<std::array<std::string, kWordTableSize>, 4> blocks;
};

struct BrailleCellCount {
  int16_t asked = 0;
  int16_t missed = 0;
};

struct TutorSession {
  int16_t section = 0;  // 0 menu, 1..5 sections, 6 settings open, 7 exit chosen
  int16_t part = 0;     // 1 practice .. 5 remedial; the spelling kind in section 5
  int16_t phase = 0;    // 0 menu, 1 waiting, 2 running, 99 skip; question counter in section 5
  int16_t menuIndex = 0;
  int16_t itemPos = 0;
  int16_t keyCount = 0;  // saturates at 32767
  int16_t shortcutPending = 0;
  int32_t idleTicks = 0;
  bool hookHandle = false;  // the keyboard capture is installed
  int16_t exitKeyDelay = 0;
  int16_t exitKeySpeed = 0;

  std::string currentItem;
  int16_t expectedCell = 0;
  int16_t lastItemCode = 0;
  int16_t drawsSinceSpace = 0;
  int16_t hesitationTicks = 0;
  int16_t runSeconds = 0;
  int16_t ticksLeft = 0;
  int32_t secondsLeft = 0;
  int16_t correctCount = 0;
  int16_t attemptCount = 0;
  int16_t tryNumber = 0;
  int16_t wordPos = 0;
  int16_t firstUnscoredWord = 0;
  int16_t proverbIndex = 0;
  WordTable wordTable;
  std::array<std::array<int16_t, kConfusionButtons>, kConfusionButtons> confusionCounts{};
  std::array<BrailleCellCount, kBrailleCells> brailleCellCounts{};
  int16_t runCompleted = 0;  // -1 after a run of section 1 or 2 that ended without Esc
  std::string remedialKeys;
  int16_t chordBits = 0;
  // Chord entry: the dot keys (bits 1..32) and the space bar (64) that are down now.
  int16_t heldChordKeys = 0;
  int16_t capsState = 0;  // practice's own Caps Lock flag: 0 off, -1 on

  // Spelling tests.
  int16_t spellKind = 0;
  int16_t spellRow = 0;
  int16_t rightChoice = 0;
  std::string typedWord;
  std::string askedList;

  // Set when the program has been told to end; nothing runs after it.
  bool ending = false;

  bool paused() const { return idleTicks > kPausedAbove; }
};

// Values shared by both screens for the life of the process.
struct ProcessValues {
  std::string activeScreen;  // "Quorvel" (the main window) or "Settings"
  int16_t syncSpeech = 0;    // while above 0 the next prompt is spoken synchronously
  int16_t hookRedirect = 0;  // 1 while a keyboard section entered from the menu is open
  Settings settings;
};

inline constexpr const char* kMainScreenName = "Quorvel";
inline constexpr const char* kSettingsScreenName = "Settings";

}  // namespace tavrin
