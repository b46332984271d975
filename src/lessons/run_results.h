#pragma once
// The end of every timed run (and of a skipped part): the score, speed and accuracy on screen
// and by voice, then the next run of the same part (one, two, then three minutes), the next
// part, or the main menu after the last one.
#include <string>

namespace tavrin {

struct Tutor;

// Called by the run timer when a run's time is up or on the first tick after Esc.
void feedback(Tutor& tutor);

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

}  // namespace tavrin
