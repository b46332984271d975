#include "lessons/run_results.h"

#include <cmath>

#include "core/control_names.h"
#include "core/drill.h"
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

void showPartBar(Drill& d) {
  updatePartBar(d.form(), d.place.section, d.place.part, d.place.coloursSwapped);
}

void setPartTexts(Drill& d, const std::string& firstLine, const char* legend) {
  d.form()(control::kMessage).setCaption(legend);
  d.form()(control::kPartText).setCaption(firstLine + kCancelLine).show();
}

// The first run of a part waits at the begin button with a clean score and a one-minute clock.
void waitForFirstRun(Drill& d) {
  Form& f = d.form();
  DrillState& s = d.state;
  setScoreCaption(f, "");
  f(control::kClock).setCaption("0");
  f(control::kBeginButton).show();
  s.itemPos = 0;
  s.correctCount = 0;
  s.attemptCount = 0;
  d.services.timers.setEnabled(TimerId::kRun, false);
  s.secondsLeft = kFirstRunSeconds;
  s.runSeconds = kFirstRunSeconds;
  s.ticksLeft = runTicks(kFirstRunSeconds);
  d.place.phase = Phase::kWaiting;
}

// End of practice: nothing to report; the exercise waits for the space bar.
void setUpExercise(Drill& d) {
  d.place.part = Part::kExercise;
  showPartBar(d);
  setPartTexts(d, "Exercise: I'll tell you what keys to type.", kPressKeyLegend);
  waitForFirstRun(d);
  d.effects.sayPrompt("exercise" + std::to_string(number(d.place.section)), Wait::kNo);
}

// Speaks an introduction: heard to the end after a run that ran out of time, queued after Esc.
void sayIntroduction(Drill& d, const std::string& key) {
  if (d.place.phase == Phase::kRunning)
    d.effects.sayPrompt(key, Wait::kYes);
  else
    d.effects.sayPrompt(key, Wait::kNo);
}

// Shows and says the results of a reported run, then what the history made of them.
void sayResults(Drill& d, const RunResults& results, const RunVerdict& verdict) {
  Form& f = d.form();
  setScoreCaption(f, results.scoreCaption);
  d.effects.repaint();
  d.effects.sayPrompt(results.endPrompt, Wait::kYes);
  setScoreCaption(f, results.scoreCaption + " @ " + std::to_string(results.figures.speed) + " wpm");
  f(control::kScore).show();
  f(control::kItem).setCaption(std::to_string(results.figures.accuracy) + " %").show();
  d.effects.repaint();
  d.effects.sayText(results.sentence, Wait::kYes);
  if (verdict.targetReached) d.effects.sayPrompt("target", Wait::kYes);
  if (verdict.bestYet)
    d.effects.sayPrompt("bestyet" + std::to_string(results.record.part), Wait::kYes);
  if (verdict.notKept) d.effects.sayPrompt("notkept", Wait::kYes);
}

// The remedial part: the analysis decides whether there is anything to drill. Returns false
// when the section has gone back to the menu.
bool setUpRemedial(Drill& d) {
  Form& f = d.form();
  DrillState& s = d.state;
  showPartBar(d);
  f(control::kTitle).hide();
  f(control::kPartText).hide();
  d.effects.repaint();
  if (d.place.section == Section::kBraille)
    findWeakBrailleCells(d);
  else
    findWeakKeys(d);
  if (s.remedialKeys.empty()) {
    d.place.section = Section::kMenu;
    d.effects.settleAtMenu();
    return false;
  }
  showPartBar(d);
  setPartTexts(d, "Remedial: I'll tell you what keys to type.", kPressKeyLegend);
  f(control::kItem).hide();
  waitForFirstRun(d);
  return true;
}

void setUpExam(Drill& d) {
  DrillState& s = d.state;
  if (d.place.section == Section::kPunctuation)
    setPartTexts(d, "Exam: type proverbs with punctuation.",
                 "Type the proverb and press the enter key");
  else
    setPartTexts(d, "Exam: type words, feedback at the end.",
                 "Type the word followed by the space bar");
  d.effects.repaint();
  sayIntroduction(d, "exam" + std::to_string(number(d.place.section)));
  examSetUp(d);
  s.wordPos = 0;
  d.services.timers.setEnabled(TimerId::kRun, true);
}

void setUpNextRun(Drill& d) {
  Form& f = d.form();
  DrillState& s = d.state;
  f(control::kBeginButton).show();
  f(control::kItem).hide();
  s.itemPos = 0;
  s.correctCount = 0;
  s.attemptCount = 0;
  s.hesitationTicks = 0;
  d.place.phase = Phase::kWaiting;
  s.secondsLeft = s.runSeconds;
  s.ticksLeft = runTicks(s.runSeconds);
  showPartBar(d);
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

void endRun(Drill& d) {
  Form& f = d.form();
  DrillState& s = d.state;
  // Escape moves the learner on: the item, hints or instructions still queued give way to what
  // the next part says.
  if (d.place.phase == Phase::kSkip) d.effects.cutSpeech();
  clearKeys(f);
  d.services.timers.setEnabled(TimerId::kRun, false);
  Control& partLabel = f(control::kPartText);
  partLabel.setFontSize(partLabel.height() / 100);
  f(control::kItem).setCaption("");
  d.effects.repaint();
  s.drawsSinceSpace = 0;
  if ((d.place.section == Section::kLetters || d.place.section == Section::kPunctuation) &&
      d.place.phase != Phase::kSkip)
    s.runCompleted = true;

  if (d.place.part == Part::kPractice) {
    setUpExercise(d);
    return;
  }

  // The last answers counted: an item left with a wrong try counts once more; the exam's
  // typing is scored.
  if (s.secondsLeft > 0 && s.tryNumber > 1 && s.attemptCount < INT16_MAX) ++s.attemptCount;
  if (d.place.part == Part::kExam) {
    if (d.place.section == Section::kPunctuation) {
      scoreProverbAnswers(d);
      f(control::kPartText).hide();
    } else {
      scoreWords(d);
    }
  }
  const RunResults results =
      runResults({d.place.section, d.place.part, s.runSeconds, s.secondsLeft, s.attemptCount,
                  s.correctCount, d.place.keyCount, d.place.phase == Phase::kSkip});
  if (d.place.part == Part::kExam) {
    setScoreCaption(f, results.scoreCaption);
    f(control::kScore).show();
  }
  // Kept before it is spoken, when the history can take it at once.
  const RunVerdict verdict = d.services.history.runEnded(
      results.record, results.reported,
      examListTitle(d.services.material, d.place.section, d.place.part));
  if (results.reported) sayResults(d, results, verdict);

  s.runSeconds = results.nextRunSeconds;
  if (!results.longerRunPrompt.empty()) {
    d.effects.sayPrompt(results.longerRunPrompt, Wait::kNo);
    setUpNextRun(d);
    return;
  }
  if (results.nextPart == Part::kNone) {
    d.effects.moveTo(Section::kMenu);
    return;
  }
  d.place.part = results.nextPart;
  if (d.place.part == Part::kTest) {
    setPartTexts(d, "Test: feedback at the end.", kPressKeyLegend);
    d.effects.repaint();
    sayIntroduction(d, "test" + std::to_string(number(d.place.section)));
  } else if (d.place.part == Part::kExam) {
    setUpExam(d);
  } else if (d.place.part == Part::kRemedial) {
    setUpRemedial(d);
    return;
  }
  setUpNextRun(d);
}

}  // namespace tavrin
