#pragma once
// Where the learner is: the section, its part, and whether a part is waiting or running.

namespace tavrin {

// Where the learner is. A section's number is its menu line plus one.
enum class Section : int {
  kMenu = 0,
  kLetters = 1,
  kPunctuation = 2,  // letters and punctuation
  kShortcuts = 3,
  kBraille = 4,
  kSpelling = 5,
  kSettings = 6,  // the settings screen is in front
  kExit = 7       // the Exit line was chosen
};

// The parts of the keyboard and Braille sections, in their order.
enum class Part : int {
  kNone = 0,
  kPractice = 1,
  kExercise = 2,
  kTest = 3,
  kExam = 4,
  kRemedial = 5
};

enum class Phase : int {
  kMenu = 0,     // nothing running: at the main menu
  kWaiting = 1,  // a part waits for the space bar; the spelling section takes its keys
  kRunning = 2,
  kSkip = 99  // the learner asked to skip to the next part; the run timer hands over
};

// The number a section or part goes by in prompt keys and captions ("help23", "practice1").
constexpr int number(Section section) {
  return static_cast<int>(section);
}
constexpr int number(Part part) {
  return static_cast<int>(part);
}

}  // namespace tavrin
