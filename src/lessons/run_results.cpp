#include "lessons/run_results.h"

#include <cmath>

#include "core/control_names.h"
#include "core/tutor.h"
#include "lessons/exams.h"
#include "lessons/remedial.h"
#include "screens/menu_screen.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

constexpr const char* kCancelLine = "\rPress the escape key to cancel";
constexpr const char* kPressKeyLegend = "Press a key when I say it";

std::string scoreText(const TutorSession& s) {
  return "Score: " + std::to_string(s.correctCount) + " / " + std::to_string(s.attemptCount);
}

void setPartTexts(Tutor& t, const std::string& firstLine, const char* legend) {
  t.form(control::kMessage).setCaption(legend);
  t.form(control::kPartText).setCaption(firstLine + kCancelLine).show();
}

// The first run of a part waits at the begin button with a clean score and a one-minute clock.
void waitForFirstRun(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  setScoreCaption(f, "");
  f(control::kClock).setCaption("0");
  f(control::kBeginButton).show();
  s.itemPos = 0;
  s.correctCount = 0;
  s.attemptCount = 0;
  t.timers().setEnabled(TimerId::kRun, false);
  s.secondsLeft = 60;
  s.runSeconds = 60;
  s.ticksLeft = 300;
  s.phase = Phase::kWaiting;
}

// End of practice: nothing to report; the exercise waits for the space bar.
void setUpExercise(Tutor& t) {
  TutorSession& s = t.session;
  s.part = Part::kExercise;
  updatePartBar(t);
  setPartTexts(t, "Exercise: I'll tell you what keys to type.", kPressKeyLegend);
  waitForFirstRun(t);
  t.sayPromptAsync("exercise" + std::to_string(number(s.section)));
}

void returnToMenu(Tutor& t) {
  showmenu(t);
  t.repaint();
  t.session.section = Section::kMenu;
  t.session.part = Part::kNone;
  t.sayPromptSync("menu");
}

// Speaks an introduction: heard to the end after a run that ran out of time, queued after Esc.
void sayIntroduction(Tutor& t, const std::string& key) {
  if (t.session.phase == Phase::kRunning)
    t.sayPromptSync(key);
  else
    t.sayPromptAsync(key);
}

void report(Tutor& t, const RunFigures& figures, const RunVerdict& verdict) {
  Form& f = t.form;
  TutorSession& s = t.session;
  const char* endPrompt = "endofexercise";
  if (s.part == Part::kTest) endPrompt = "endoftest";
  if (s.part == Part::kExam) endPrompt = "endofexam";
  if (s.part == Part::kRemedial) endPrompt = "endofremedy";
  setScoreCaption(f, scoreText(s));
  t.repaint();
  t.sayPromptSync(endPrompt);
  setScoreCaption(f, scoreText(s) + " @ " + std::to_string(figures.speed) + " wpm");
  f(control::kScore).show();
  f(control::kItem).setCaption(std::to_string(figures.accuracy) + " %").show();
  t.repaint();
  t.sayTextSync(resultSentence(s.correctCount, s.attemptCount, figures));
  if (verdict.targetReached) t.sayPromptSync("target");
  if (verdict.bestYet) t.sayPromptSync("bestyet" + std::to_string(static_cast<int>(s.part)));
  if (verdict.notKept) t.sayPromptSync("notkept");
}

// The remedial part: the analysis decides whether there is anything to drill. Returns false
// when the section has gone back to the menu.
bool setUpRemedial(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  updatePartBar(t);
  f(control::kTitle).hide();
  f(control::kPartText).hide();
  t.repaint();
  if (s.section == Section::kBraille)
    findWeakBrailleCells(t);
  else
    findWeakKeys(t);
  if (s.remedialKeys.empty()) {
    s.section = Section::kMenu;
    showmenu(t);
    return false;
  }
  updatePartBar(t);
  setPartTexts(t, "Remedial: I'll tell you what keys to type.", kPressKeyLegend);
  f(control::kItem).hide();
  waitForFirstRun(t);
  return true;
}

void setUpExam(Tutor& t) {
  TutorSession& s = t.session;
  if (s.section == Section::kPunctuation)
    setPartTexts(t, "Exam: type proverbs with punctuation.",
                 "Type the proverb and press the enter key");
  else
    setPartTexts(t, "Exam: type words, feedback at the end.",
                 "Type the word followed by the space bar");
  t.repaint();
  sayIntroduction(t, "exam" + std::to_string(number(s.section)));
  examSetUp(t);
  s.wordPos = 0;
  t.timers().setEnabled(TimerId::kRun, true);
}

void setUpNextRun(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  f(control::kBeginButton).show();
  f(control::kItem).hide();
  s.itemPos = 0;
  s.correctCount = 0;
  s.attemptCount = 0;
  s.hesitationTicks = 0;
  s.phase = Phase::kWaiting;
  s.secondsLeft = s.runSeconds;
  s.ticksLeft = static_cast<int16_t>(s.runSeconds * 5);
  updatePartBar(t);
}

}  // namespace

RunFigures runFigures(int runSeconds, int secondsLeft, int correctCount, int attemptCount) {
  RunFigures r;
  const int elapsed = runSeconds - secondsLeft;
  // No time gone (or a clock ahead of its run) or nothing answered: no division at all.
  if (elapsed <= 0 || attemptCount < 1) return r;
  r.speed = static_cast<int>(std::nearbyint(60.0 / elapsed * (attemptCount / 5.0)));
  r.accuracy =
      static_cast<int>(std::nearbyint(static_cast<double>(correctCount) / attemptCount * 100));
  return r;
}

std::string resultSentence(int correctCount, int attemptCount, const RunFigures& figures) {
  return "You scored " + std::to_string(correctCount) + " out of " + std::to_string(attemptCount) +
         ". Your speed was " + std::to_string(figures.speed) + " words per minute " +
         "and your accuracy was " + std::to_string(figures.accuracy) + " percent";
}

void feedback(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  // Escape moves the learner on: the item, hints or instructions still queued give way to what
  // the next part says.
  if (s.phase == Phase::kSkip) t.cutSpeech();
  clearKeys(f);
  t.timers().setEnabled(TimerId::kRun, false);
  Control& partLabel = f(control::kPartText);
  partLabel.setFontSize(partLabel.height() / 100);
  f(control::kItem).setCaption("");
  t.repaint();
  s.drawsSinceSpace = 0;
  if ((s.section == Section::kLetters || s.section == Section::kPunctuation) &&
      s.phase != Phase::kSkip)
    s.runCompleted = true;

  if (s.part == Part::kPractice) {
    setUpExercise(t);
    return;
  }

  // An item left with a wrong try counts once more.
  if (s.secondsLeft > 0 && s.tryNumber > 1 && s.attemptCount < INT16_MAX) ++s.attemptCount;
  if (s.part == Part::kExam) {
    if (s.section == Section::kPunctuation) {
      scoreProverbAnswers(t);
      f(control::kPartText).hide();
    } else {
      scoreWords(t);
    }
  }
  const RunFigures figures =
      runFigures(s.runSeconds, s.secondsLeft, s.correctCount, s.attemptCount);
  if (s.part == Part::kExam) {
    setScoreCaption(f, scoreText(s));
    f(control::kScore).show();
  }
  const bool skipped = s.phase == Phase::kSkip;
  const bool reported =
      s.keyCount > 1 && ((skipped && s.attemptCount > 50) || (!skipped && s.attemptCount >= 1));
  // Kept before it is spoken, when the history can take it at once.
  const RunVerdict verdict = t.history.runEnded(
      {static_cast<int>(s.section), static_cast<int>(s.part), s.runSeconds, s.secondsLeft,
       s.attemptCount, s.correctCount, figures.speed, figures.accuracy},
      reported, examListTitle(t));
  if (reported) report(t, figures, verdict);

  // Esc always leaves the part.
  if (skipped) s.runSeconds = 180;
  s.runSeconds = static_cast<int16_t>(s.runSeconds + 60);
  if (s.runSeconds == 120 || s.runSeconds == 180) {
    t.sayPromptAsync(s.runSeconds == 120 ? "exer2min" : "exer3min");
  } else {
    s.runSeconds = 60;
    s.part = static_cast<Part>(number(s.part) + 1);
    if (s.part > Part::kRemedial || (s.part == Part::kExam && s.section == Section::kShortcuts)) {
      returnToMenu(t);
      return;
    }
    if (s.part == Part::kTest) {
      setPartTexts(t, "Test: feedback at the end.", kPressKeyLegend);
      t.repaint();
      sayIntroduction(t, "test" + std::to_string(number(s.section)));
    } else if (s.part == Part::kExam) {
      setUpExam(t);
    } else if (s.part == Part::kRemedial) {
      setUpRemedial(t);
      return;
    }
  }
  setUpNextRun(t);
}

}  // namespace tavrin
