#include "lessons/remedial.h"

#include "shell/tutor.h"

namespace tavrin {

// Until the analysis is written it always finds too little to go on: it says so, and the
// section returns to the main menu.

void getremedy(Tutor& t) {
  TutorSession& s = t.session;
  s.remedialKeys.clear();
  s.correctCount = 0;
  s.attemptCount = 0;
  t.sayitSync("remedya");
  s.section = 0;
}

void getremedyb(Tutor& t) {
  TutorSession& s = t.session;
  s.remedialKeys.clear();
  s.correctCount = 0;
  s.attemptCount = 0;
  t.sayitAsync("remedya");
}

}  // namespace tavrin
