#include "lessons/run_results.h"

#include <cmath>

#include "core/control_names.h"
#include "core/menu_state.h"
#include "core/tutor.h"
#include "lessons/exams.h"
#include "lessons/remedial.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

constexpr const char* kCancelLine = "\rPress the escape key to cancel";
constexpr const char* kPressKeyLegend = "Press a key when I say it";

std::string scoreText(int right, int attempts) {
  return "Score: " + std::to_string(right) + " / " + std::to_string(attempts);
}

void showPartBar(Tutor& t) {
  const TutorSession& s = t.session;
  updatePartBar(t.form, s.section, s.part, s.coloursSwapped);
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
  s.secondsLeft = kFirstRunSeconds;
  s.runSeconds = kFirstRunSeconds;
  s.ticksLeft = runTicks(kFirstRunSeconds);
  s.phase = Phase::kWaiting;
}

// End of practice: nothing to report; the exercise waits for the space bar.
void setUpExercise(Tutor& t) {
  TutorSession& s = t.session;
  s.part = Part::kExercise;
  showPartBar(t);
  setPartTexts(t, "Exercise: I'll tell you what keys to type.", kPressKeyLegend);
  waitForFirstRun(t);
  t.sayPromptAsync("exercise" + std::to_string(number(s.section)));
}

void returnToMenu(Tutor& t) {
  settleAtMenu(t);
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

// Shows and says the results of a reported run, then what the history made of them.
void sayResults(Tutor& t, const RunResults& results, const RunVerdict& verdict) {
  Form& f = t.form;
  setScoreCaption(f, results.scoreCaption);
  t.repaint();
  t.sayPromptSync(results.endPrompt);
  setScoreCaption(f, results.scoreCaption + " @ " + std::to_string(results.figures.speed) + " wpm");
  f(control::kScore).show();
  f(control::kItem).setCaption(std::to_string(results.figures.accuracy) + " %").show();
  t.repaint();
  t.sayTextSync(results.sentence);
  if (verdict.targetReached) t.sayPromptSync("target");
  if (verdict.bestYet) t.sayPromptSync("bestyet" + std::to_string(results.record.part));
  if (verdict.notKept) t.sayPromptSync("notkept");
}

// The remedial part: the analysis decides whether there is anything to drill. Returns false
// when the section has gone back to the menu.
bool setUpRemedial(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  showPartBar(t);
  f(control::kTitle).hide();
  f(control::kPartText).hide();
  t.repaint();
  if (s.section == Section::kBraille)
    findWeakBrailleCells(t);
  else
    findWeakKeys(t);
  if (s.remedialKeys.empty()) {
    s.section = Section::kMenu;
    settleAtMenu(t);
    return false;
  }
  showPartBar(t);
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
  s.ticksLeft = runTicks(s.runSeconds);
  showPartBar(t);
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

RunResults runResults(const EndedRun& run) {
  RunResults r;
  r.figures = runFigures(run.runSeconds, run.secondsLeft, run.right, run.attempts);
  r.reported = run.keyCount > 1 &&
               ((run.skipped && run.attempts > 50) || (!run.skipped && run.attempts >= 1));
  r.record = {number(run.section), number(run.part), run.runSeconds,  run.secondsLeft,
              run.attempts,        run.right,        r.figures.speed, r.figures.accuracy};
  r.endPrompt = run.part == Part::kTest       ? "endoftest"
                : run.part == Part::kExam     ? "endofexam"
                : run.part == Part::kRemedial ? "endofremedy"
                                              : "endofexercise";
  r.scoreCaption = scoreText(run.right, run.attempts);
  r.sentence = resultSentence(run.right, run.attempts, r.figures);

  // A part has runs of one, two and three minutes; Escape leaves the part at once.
  const int longer = run.skipped ? 240 : run.runSeconds + 60;
  if (longer == 120 || longer == 180) {
    r.nextPart = run.part;
    r.nextRunSeconds = longer;
    r.longerRunPrompt = longer == 120 ? "exer2min" : "exer3min";
    return r;
  }
  const Part next = static_cast<Part>(number(run.part) + 1);
  const bool lastPart =
      next > Part::kRemedial || (next == Part::kExam && run.section == Section::kShortcuts);
  r.nextPart = lastPart ? Part::kNone : next;
  return r;
}

void endRun(Tutor& t) {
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

  // The last answers counted: an item left with a wrong try counts once more; the exam's
  // typing is scored.
  if (s.secondsLeft > 0 && s.tryNumber > 1 && s.attemptCount < INT16_MAX) ++s.attemptCount;
  if (s.part == Part::kExam) {
    if (s.section == Section::kPunctuation) {
      scoreProverbAnswers(t);
      f(control::kPartText).hide();
    } else {
      scoreWords(t);
    }
  }
  const RunResults results =
      runResults({s.section, s.part, s.runSeconds, s.secondsLeft, s.attemptCount, s.correctCount,
                  s.keyCount, s.phase == Phase::kSkip});
  if (s.part == Part::kExam) {
    setScoreCaption(f, results.scoreCaption);
    f(control::kScore).show();
  }
  // Kept before it is spoken, when the history can take it at once.
  const RunVerdict verdict = t.history.runEnded(results.record, results.reported, examListTitle(t));
  if (results.reported) sayResults(t, results, verdict);

  s.runSeconds = results.nextRunSeconds;
  if (!results.longerRunPrompt.empty()) {
    t.sayPromptAsync(results.longerRunPrompt);
    setUpNextRun(t);
    return;
  }
  if (results.nextPart == Part::kNone) {
    returnToMenu(t);
    return;
  }
  s.part = results.nextPart;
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
  setUpNextRun(t);
}

}  // namespace tavrin
