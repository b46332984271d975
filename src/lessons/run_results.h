#pragma once
// The end of every timed run (and of a skipped part): the score, speed and accuracy on screen
// and by voice, then the next run of the same part (one, two, then three minutes), the next
// part, or the main menu after the last one.
#include <string>

#include "core/drill.h"
#include "core/result_history.h"

namespace tavrin {

struct Drill;

// Called by the run timer when a run's time is up or on the first tick after Esc. Works out the
// results (runResults), keeps them, then shows and says them and sets up what follows.
void endRun(Drill& drill);

// Words per minute (a word is five answered items) and accuracy in percent, each taken to the
// nearest whole number with an exact half to the even neighbour; both 0 when no time passed
// or nothing was answered.
struct RunFigures {
  int speed = 0;
  int accuracy = 0;
};
RunFigures runFigures(int runSeconds, int secondsLeft, int correctCount, int attemptCount);

// "You scored C out of A. Your speed was S words per minute and your accuracy was P percent"
std::string resultSentence(int correctCount, int attemptCount, const RunFigures& figures);

// A timed run as it ended, its answers counted (the exam's scored).
struct EndedRun {
  Section section = Section::kMenu;
  Part part = Part::kNone;
  int runSeconds = 0;
  int secondsLeft = 0;
  int attempts = 0;
  int right = 0;
  int keyCount = 0;      // keys pressed since the section began
  bool skipped = false;  // Escape ended it
};

// Everything a run's end decides, from the run alone: what is shown, said and kept, and what
// comes next.
struct RunResults {
  RunFigures figures;
  // Spoken and kept as a result: some keys pressed, and a run either timed out with an answer
  // or skipped after more than fifty.
  bool reported = false;
  RunOutcome record;         // what the history keeps
  std::string endPrompt;     // "endofexercise", "endoftest", "endofexam" or "endofremedy"
  std::string scoreCaption;  // "Score: 12 / 15"
  std::string sentence;      // resultSentence
  // What follows: the same part again for longer (nextRunSeconds 120 or 180, announced by
  // `longerRunPrompt`), or the next part with a one-minute run; Part::kNone is the main menu.
  Part nextPart = Part::kNone;
  int nextRunSeconds = 60;
  std::string longerRunPrompt;
};
RunResults runResults(const EndedRun& run);

}  // namespace tavrin
