#include "braille/braille_lessons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/control_names.h"
#include "core/drill.h"
#include "core/drill_draw.h"
#include "platform/key_codes.h"
#include "screens/braille_cell.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

constexpr const char* kLegend = "S D F = 3 2 1           4 5 6 = J K L";
constexpr const char* kPracticeInstruction =
    "Practice: use SDF and JKL for the Braille dots. \rPress the escape key when done";
constexpr int kExamWords = 5000;

// Counts are 16-bit; none can reach the limit in a session, but none ever wraps.
void bump(int& count) {
  if (count < INT16_MAX) ++count;
}

char lowerCase(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The target word or the typed word `wordPos` of the exam (block 1 or 3 of the word table).
std::string& examWord(DrillState& s, int block) {
  const int j = std::clamp<int>(s.wordPos, 0, kWordTableSize - 1);
  return s.wordTable.blocks[static_cast<size_t>(block)][static_cast<size_t>(j)];
}

// Statistics for the remedial analysis: the cell asked for and, when the chord made another
// cell, a miss. The exercise counts first tries only; the remedial drill counts nothing.
void recordCell(Drill& d, int cell) {
  DrillState& s = d.state;
  const bool counted = (d.place.part == Part::kExercise && s.tryNumber == 1) ||
                       d.place.part == Part::kTest || d.place.part == Part::kExam;
  if (!counted || cell < 0 || cell >= kBrailleCells) return;
  setExpectedBrailleCell(d);
  if (s.expectedCell < 0 || s.expectedCell >= kBrailleCells) return;
  BrailleCellCount& row = s.brailleCellCounts[static_cast<size_t>(s.expectedCell)];
  bump(row.asked);
  if (s.expectedCell != cell) bump(row.missed);
}

// The next run-timer tick is a full 200 ms away.
void restartRunTimer(Drill& d) {
  d.services.timers.setEnabled(TimerId::kRun, false);
  d.services.timers.setEnabled(TimerId::kRun, true);
}

void presentDrillItem(Drill& d) {
  DrillState& s = d.state;
  s.currentItem = drawBrailleLetter(d);
  bump(s.attemptCount);
  // While the new item is announced the screen shows all of it: its dots (not the last item's)
  // and the score that counts the answer just given.
  showBrailleDots(d.form(), d.braille.cellOf(s.currentItem));
  if (d.form()(control::kScore).visible()) showRunScore(d.form(), s.correctCount, s.attemptCount);
  announceBraille(d, s.currentItem);
  d.services.history.itemAsked();
  s.tryNumber = 1;
  s.hesitationTicks = 0;
  s.itemPos = 1;
}

void presentExamWord(Drill& d) {
  Form& f = d.form();
  DrillState& s = d.state;
  s.wordPos = s.wordPos >= kExamWords || s.wordPos < 0 ? 1 : s.wordPos + 1;
  const std::string word = examWord(s, 1);
  s.itemPos = 1;
  Control& bc = f(control::kItem);
  bc.setFontSize(f(control::kBrailleBlock).height() / 40);
  const Font windowFont{bc.font().face, kWindowFontSize, bc.font().bold};
  bc.setFontSize(fittedWordFontSize(bc.font().size, kWindowFontSize, bc.width(),
                                    f.textWidth(word, windowFont)));
  bc.setCaption(word);
  s.currentItem = word.empty() ? std::string() : std::string(1, lowerCase(word[0]));
  // The word and the dots of its first letter are on the screen while the word is said.
  showBrailleDots(d.form(), d.braille.cellOf(s.currentItem));
  d.effects.repaint();
  d.effects.sayText(word, Wait::kYes);
  d.services.history.itemAsked();
}

// Steps 1 and 2 of the loop: the label is shown and, when nothing is waiting for an answer,
// the next item or word is presented. Practice has nothing to present.
void presentDue(Drill& d) {
  DrillState& s = d.state;
  d.form()(control::kItem).show();
  if (s.itemPos != 0) return;
  if (d.place.part == Part::kExam)
    presentExamWord(d);
  else if (d.place.part == Part::kExercise || d.place.part == Part::kTest ||
           d.place.part == Part::kRemedial)
    presentDrillItem(d);
}

// Practice names each chord as a key name: a chord made while the name of an earlier one has
// not begun drops that stale name.
void echo(Drill& d, const std::string& text) {
  if (text.empty()) {
    // A cell with no character shows none: the letter of an earlier chord would read as this
    // one's. Its red dots show what was typed.
    d.form()(control::kItem).setCaption("");
    d.effects.sayKeyName("notdefined");
    return;
  }
  d.form()(control::kItem).setCaption(BrailleTable::displayText(text));
  d.effects.repaint();
  d.effects.sayKeyName(BrailleTable::promptKey(text));
}

// The learner's history hears of every judged chord (first tries in the exercise).
void noteChord(Drill& d, const std::string& text) {
  const DrillState& s = d.state;
  d.services.history.noteAnswer(BrailleTable::displayText(s.currentItem),
                                BrailleTable::displayText(text), text == s.currentItem,
                                d.braille.cellOf(s.currentItem));
}

void judgeExercise(Drill& d, const std::string& text) {
  DrillState& s = d.state;
  if (s.tryNumber == 1) noteChord(d, text);
  // Exact: an indicator is met only by its own cell, never by the letter whose text is its
  // lower-case code letter.
  if (text == s.currentItem) {
    if (d.keyClickOn()) d.effects.play("keyok", Wait::kAsSet);
    if (s.tryNumber == 1) bump(s.correctCount);
    s.tryNumber = 1;
    restartRunTimer(d);
    s.itemPos = 0;
    presentDue(d);
    return;
  }
  d.effects.play("keybad", Wait::kYes);
  s.hesitationTicks = braille_hint::kAfterWrongChord;
  bump(s.tryNumber);
}

// The test moves on after every answer and does not tell right from wrong.
void judgeTest(Drill& d, const std::string& text) {
  DrillState& s = d.state;
  noteChord(d, text);
  if (d.keyClickOn()) d.effects.play("keyok", Wait::kAsSet);
  if (text == s.currentItem) bump(s.correctCount);
  restartRunTimer(d);
  s.itemPos = 0;
  presentDue(d);
}

// What an exam letter adds to the typed word: the text in upper case, as the target words are
// held. An indicator's code letter would then read as the letter it borrows ("A" for the
// number sign) and score as that letter, so an indicator is kept as the first mark of its
// caption, which no word holds.
std::string typedExamText(const std::string& text) {
  if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'E')
    return BrailleTable::displayText(text).substr(0, 1);
  return BrailleTable::displayText(text);
}

void examLetter(Drill& d, int keyCode, const std::string& text) {
  DrillState& s = d.state;
  if (keyCode == vk::kSpace) {
    s.itemPos = 0;
    presentDue(d);
    return;
  }
  // The time the chord took, against the letter due; judged when the run's end scores the word.
  if (!s.currentItem.empty() && s.currentItem != " ")
    d.services.history.noteExamKey(BrailleTable::displayText(s.currentItem),
                                   d.braille.cellOf(s.currentItem));
  examWord(s, 3) += typedExamText(text);
  bump(s.itemPos);
  const std::string& target = examWord(s, 1);
  s.currentItem = s.itemPos >= 1 && static_cast<size_t>(s.itemPos) <= target.size()
                      ? std::string(1, lowerCase(target[static_cast<size_t>(s.itemPos - 1)]))
                      : std::string(" ");
  showBrailleDots(d.form(), d.braille.cellOf(s.currentItem));
}

}  // namespace

double fittedWordFontSize(double labelSize, double windowFontSize, double labelWidth,
                          double measuredWidth) {
  if (!(measuredWidth > 0)) return labelSize;
  const double fitted = std::nearbyint(windowFontSize * 0.8 * labelWidth / measuredWidth);
  return fitted < labelSize ? fitted : labelSize;
}

void announceBraille(Drill& d, std::string_view text) {
  d.form()(control::kItem).setCaption(BrailleTable::displayText(text));
  // The caption is on the screen before the voice starts.
  d.effects.repaint();
  d.effects.sayPrompt(BrailleTable::promptKey(text), Wait::kYes);
}

void showBrailleSection(Drill& d, ChordEntryState& chord) {
  Form& f = d.form();
  DrillState& s = d.state;
  showBareSectionScreen(f);
  f(control::kExitButton).show();
  f(control::kBeginButton).show();

  f(control::kTitle).setCaption("4: Braille introduction");
  f(control::kMessage).setCaption(kLegend);
  f(control::kPartText).setCaption(kPracticeInstruction).show();

  d.effects.sayPrompt("practice4", Wait::kNo);

  paintPartBar(f, 0, d.place.coloursSwapped);

  f(control::kChordEntry).show();
  f.setFocus(&f(control::kChordEntry));
  // Keys let go while the section was closed never reached the entry box.
  chord.heldKeys = 0;
  chord.spaceDownWhileWaiting = false;

  paintPanels(f, colours::kWhite);
  layOutCell(f);
  // On a narrow screen (4:3) the cell, sized by the screen's height, reaches under the exit
  // button: the button then starts a little right of the cell and keeps its right end.
  const Control& cell = f(control::kBrailleBlock);
  Control& exitButton = f(control::kExitButton);
  const double clear = cell.left() + cell.width() * 1.1;
  const double right = exitButton.left() + exitButton.width();
  if (exitButton.left() < clear && right > clear) exitButton.setLeft(clear).setWidth(right - clear);

  Control& bc = f(control::kItem);
  bc.place(0, 0, f.screenWidth(), f(control::kLowerPanel).height()).setAlign(Align::kCentre);
  bc.setFontSize(bc.height() / 30).setCaption("").show();

  d.effects.repaint();
  d.services.timers.setEnabled(TimerId::kRun, true);
  d.place.part = Part::kPractice;
  s.ticksLeft = kPracticeClockTicks;
}

void startOnRelease(Drill& d, ChordEntryState& chord) {
  Form& f = d.form();
  DrillState& s = d.state;
  // As on the key-down: the learner asked to begin, so the instructions give way.
  d.effects.cutSpeech();
  d.place.phase = Phase::kRunning;
  f(control::kBeginButton).hide();
  d.services.timers.setEnabled(TimerId::kRun, true);
  if (d.place.part == Part::kPractice) {
    // As the start on the space bar's key-down leaves it: every release from now on is a
    // chord to echo. Left at 0 (as a run end leaves it) no chord would ever be echoed.
    s.itemPos = 1;
    return;
  }
  f(control::kClock).show();
  d.services.history.runStarted();
  s.itemPos = 0;
  s.correctCount = 0;
  s.attemptCount = -1;
  f(control::kScore).setVisible(d.place.part != Part::kExam);
  brailleLessonLoop(d, chord, vk::kSpace);
}

void brailleLessonLoop(Drill& d, ChordEntryState& entry, int keyCode) {
  DrillState& s = d.state;
  d.form()(control::kItem).show();
  if (s.itemPos == 0) {
    presentDue(d);
    return;
  }
  const std::optional<CompletedChord> chord = completeChord(d, entry, keyCode);
  if (!chord) return;
  recordCell(d, chord->cell);
  entry.dots = 0;
  switch (d.place.part) {
    case Part::kPractice:
      echo(d, chord->text);
      break;
    case Part::kExercise:
    case Part::kRemedial:
      judgeExercise(d, chord->text);
      break;
    case Part::kTest:
      judgeTest(d, chord->text);
      break;
    case Part::kExam:
      examLetter(d, keyCode, chord->text);
      break;
    default:
      break;
  }
}

}  // namespace tavrin
