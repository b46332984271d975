#include "lessons/exams.h"

#include "shell/tutor.h"

namespace tavrin {

// Until the exams are written an exam run is an empty timed run: nothing is dictated, nothing
// typed is kept and the run scores nothing, so its end reports nothing and moves on.

void examSetUp(Tutor& t) {
  TutorSession& s = t.session;
  s.currentItem.clear();
  s.wordPos = 0;
  s.firstUnscoredWord = 1;
}

void examStart(Tutor&) {}

void examKeyDown(Tutor&, int16_t, int16_t) {}

void scoreWords(Tutor& t) {
  TutorSession& s = t.session;
  s.correctCount = 0;
  s.attemptCount = 0;
  s.firstUnscoredWord = s.wordPos;
}

void proscore(Tutor& t) {
  t.session.correctCount = 0;
  t.session.attemptCount = 0;
}

}  // namespace tavrin
