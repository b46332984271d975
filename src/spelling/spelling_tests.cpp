#include "spelling/spelling_tests.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/control_names.h"
#include "core/menu_state.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/menu_screen.h"
#include "screens/section_screen.h"
#include "spelling/spelling_draw.h"

namespace tavrin {
namespace {

// The spelling lines' layout: each line's box is this share of the line pitch; the rest is a
// gap, which the highlight's frame (this share of a line's height on each side) fills part of.
// The first line starts this share of a pitch below the big word.
constexpr double kLineShare = 0.8;
constexpr double kFrameShare = 0.1;
constexpr double kFirstLineGap = 0.2;
// The lines keep this share of the screen's width free at either side.
constexpr double kLineIndent = 0.07;

// The tick and the cross: each over 4.5:1 against the ground of its line in either scheme.
constexpr Colour kTickOnLight = Colour::rgb(0, 128, 0);
constexpr Colour kTickOnDark = Colour::rgb(0, 230, 0);
constexpr Colour kCrossOnLight = Colour::rgb(200, 0, 0);
constexpr Colour kCrossOnDark = Colour::rgb(255, 80, 80);

constexpr const char* kMenuLines[3] = {"   Right or wrong?", "   Multiple choice",
                                       "   Straight spelling test"};

// `spelling.question` while question 10 is on the screen; answering it ends the test.
constexpr int kAnsweringLastQuestion = 11;
constexpr std::size_t kLongestTypedWord = 20;

const SpellPair& pairOf(const Tutor& t) {
  static const SpellPair kNoPair;
  const int row = t.session.spelling.row;
  return row >= 1 && row < static_cast<int>(t.spellPairs.size()) ? t.spellPairs[row] : kNoPair;
}

std::string wordOf(const Tutor& t) {
  const int n = t.session.spelling.row;
  return n >= 1 && n <= static_cast<int>(t.spellWords.size()) ? t.spellWords[n - 1] : "";
}

// How many questions the list in use can ask in a test of this kind.
int questionCount(const Tutor& t, int kind) {
  return kind == kSpellStraight ? static_cast<int>(t.spellWords.size())
                                : static_cast<int>(t.spellPairs.size()) - 1;
}

// Draws the question's row; a class's list with several misspellings of the word shows one of
// them, drawn afresh.
DrawnQuestion drawRow(Tutor& t) {
  TutorSession& s = t.session;
  const DrawnQuestion q = drawQuestion(s.spelling.kind, s.spelling.askedList, t.random,
                                       questionCount(t, s.spelling.kind));
  s.spelling.row = q.row;
  const auto row = static_cast<std::size_t>(q.row);
  if (s.spelling.kind != kSpellStraight && row < t.spellMisspellings.size() &&
      row < t.spellPairs.size() && t.spellMisspellings[row].size() > 1) {
    const std::vector<std::string>& all = t.spellMisspellings[row];
    t.spellPairs[row].misspelt =
        all[std::min(all.size() - 1, static_cast<std::size_t>(std::floor(
                                         static_cast<double>(all.size()) * t.random.next())))];
  }
  return q;
}

// Right or wrong: the spelling the question shows.
const std::string& shownSpelling(const Tutor& t) {
  return t.session.spelling.rightChoice == 1 ? pairOf(t).correct : pairOf(t).misspelt;
}

// Spells the word out, heard to its end or queued. An empty word says nothing, yet the next
// speech is heard as `sync` says.
void spellWith(Tutor& t, std::string_view word, bool sync) {
  t.setNextSpeechSync(sync);
  spellOut(t, word);
}

// A right or wrong sound ("pos" or "neg"): one of six, drawn afresh each time.
std::string judgementSound(Tutor& t, const char* stem) {
  const int k = static_cast<int>(std::floor(6 * t.random.next())) + 1;
  return std::string(stem) + std::to_string(k);
}

// Frames line `line` with the highlight: drawn behind the line's white box and larger than it
// on every side, it shows as a red frame round the line, with its yellow outline outside that,
// inside the gap to its neighbours.
void highlightLine(Tutor& t, int line) {
  Form& f = t.form;
  Control& l = f(control::kMenuLine, line);
  Control& highlight = f(control::kMenuHighlight);
  const double margin =
      std::nearbyint(l.height() * kFrameShare) + highlight.borderWidth() * kTwipsPerPixel;
  highlight
      .place(l.left() - margin, l.top() - margin, l.width() + 2 * margin, l.height() + 2 * margin)
      .show();
  t.repaint();
}

// Space, Right and Down go forward, Left and Up back, over lines 0..last with wrap-around;
// Page Up, Page Down, End and Home keep the index (but still wrap a fresh -1 to the last line).
int steppedIndex(int index, int keyCode, int last) {
  if (keyCode == vk::kSpace || keyCode == vk::kRight || keyCode == vk::kDown) ++index;
  if (keyCode == vk::kLeft || keyCode == vk::kUp) --index;
  if (index > last) index = 0;
  if (index < 0) index = last;
  return index;
}

void showQuestionNumber(Tutor& t, int n) {
  t.form(control::kClock).setCaption("Q. " + std::to_string(n)).show();
}

// Announces question n: its number is shown and said while the last answer, with its tick or
// cross, is still on the screen, so that the mark is seen for longer than its sound; then the
// mark and the highlight give way to the new question.
void announceQuestionNumber(Tutor& t, int n) {
  Form& f = t.form;
  showQuestionNumber(t, n);
  t.repaint();
  t.sayPromptSync("q" + std::to_string(n));
  f(control::kTick).hide();
  f(control::kCross).hide();
  f(control::kMenuHighlight).hide();
}

// Presents question `spelling.question` of the running test and moves `spelling.question` on to
// wait for its answer.
void presentQuestion(Tutor& t) {
  TutorSession& s = t.session;
  Form& f = t.form;
  const int n = s.spelling.question;
  switch (s.spelling.kind) {
    case kSpellRightOrWrong: {
      DrawnQuestion q = drawRow(t);
      s.spelling.rightChoice = q.choice;
      announceQuestionNumber(t, n);
      f(control::kMenuLine, 0).setCaption("Right");
      f(control::kMenuLine, 1).setCaption("Wrong");
      f(control::kItem).setCaption(shownSpelling(t)).show();
      t.repaint();
      t.sayTextSync(pairOf(t).correct);
      spellWith(t, shownSpelling(t), false);
      break;
    }
    case kSpellMultipleChoice: {
      DrawnQuestion q = drawRow(t);
      announceQuestionNumber(t, n);
      const SpellPair& pair = pairOf(t);
      f(control::kMenuLine, 0).setCaption(q.choice == 1 ? pair.misspelt : pair.correct);
      f(control::kMenuLine, 1).setCaption(q.choice == 1 ? pair.correct : pair.misspelt);
      f(control::kItem).setCaption("");
      t.repaint();
      t.sayTextAsync(pair.correct);
      break;
    }
    case kSpellStraight: {
      drawRow(t);
      announceQuestionNumber(t, n);
      f(control::kMenuLine, 1).setCaption("Space bar = repeat, Esc = skip");
      f(control::kMenuLine, 1).show();
      f(control::kItem).setCaption("");
      t.repaint();
      t.sayTextAsync(wordOf(t));
      s.spelling.typedWord.clear();
      break;
    }
    default:
      return;
  }
  ++s.spelling.question;
  s.menuIndex = -1;
  f(control::kMenuHighlight).hide();
}

// Esc: the learner is shown and told the answer, and a new question takes the same number.
void skipQuestion(Tutor& t) {
  TutorSession& s = t.session;
  Form& f = t.form;
  // The learner has moved past the question: its spelling still queued gives way to the answer.
  t.cutSpeech();
  if (s.spelling.kind == kSpellStraight) {
    const std::string word = wordOf(t);
    f(control::kItem).setCaption(word);
    t.repaint();
    spellWith(t, word, true);
    t.sayTextSync(word);
  } else {
    const std::string& correct = pairOf(t).correct;
    if (s.spelling.kind == kSpellRightOrWrong) {
      if (s.spelling.rightChoice != 1) f(control::kItem).setCaption(correct);
      highlightLine(t, s.spelling.rightChoice == 1 ? 0 : 1);
    } else {
      s.spelling.rightChoice = f(control::kMenuLine, 0).caption() == correct ? 1 : 2;
      highlightLine(t, s.spelling.rightChoice - 1);
    }
    t.sayPromptSync("passed");
    spellWith(t, correct, true);
    t.sayTextSync(correct);
  }
  --s.spelling.question;
  presentQuestion(t);
}

// Puts the tick or the cross on the chosen line, beside the answer and half its own size clear
// of it, as tall as the line: never over the answer or the frame round the line. Its colour
// stands out from the line's ground in either colour scheme.
void placeMark(Tutor& t, std::string_view picture) {
  Form& f = t.form;
  const Control& line = f(control::kMenuLine, t.session.menuIndex);
  const double size = line.height();
  const double words = f.textWidth(displayCaption(line.caption()), line.font());
  const double besideWords = line.left() + (line.width() + words) / 2 + size / 2;
  const double left = std::min(besideWords, line.left() + line.width() - size);
  const Colour ground = line.backColour();
  const bool darkGround = 0.2126 * ground.r + 0.7152 * ground.g + 0.0722 * ground.b < 128;
  const bool tick = picture == control::kTick;
  const Colour colour = tick ? (darkGround ? kTickOnDark : kTickOnLight)
                             : (darkGround ? kCrossOnDark : kCrossOnLight);
  f(picture).place(left, line.top(), size, size).setForeColour(colour).show();
}

void showScore(Tutor& t) {
  const TutorSession& s = t.session;
  setScoreCaption(t.form, "Score: " + std::to_string(s.correctCount) + " / " +
                              std::to_string(s.spelling.question - 1));
}

void praise(Tutor& t) {
  ++t.session.correctCount;
  showScore(t);
}

void sayCorrect(Tutor& t) {
  t.playitSync(judgementSound(t, "pos"));
  t.sayPrompt("correct");
}

// What the learner answered, for the history: the line chosen in multiple choice; in right or
// wrong, the spelling shown and the verdict given.
std::string chosenAnswer(Tutor& t) {
  const TutorSession& s = t.session;
  if (s.spelling.kind == kSpellMultipleChoice)
    return t.form(control::kMenuLine, s.menuIndex).caption();
  return shownSpelling(t) + (s.menuIndex == 0 ? " (judged right)" : " (judged wrong)");
}

void judgeAnswer(Tutor& t) {
  TutorSession& s = t.session;
  Form& f = t.form;
  f(control::kScore).show();
  switch (s.spelling.kind) {
    case kSpellRightOrWrong:
    case kSpellMultipleChoice: {
      const bool right = s.spelling.kind == kSpellRightOrWrong
                             ? s.spelling.rightChoice == s.menuIndex + 1
                             : f(control::kMenuLine, s.menuIndex).caption() == pairOf(t).correct;
      if (right) {
        praise(t);
        placeMark(t, control::kTick);
        t.repaint();
        sayCorrect(t);
        return;
      }
      t.history.noteMissedWord(pairOf(t).correct, chosenAnswer(t));
      showScore(t);
      placeMark(t, control::kCross);
      t.repaint();
      if (s.spelling.kind == kSpellRightOrWrong) {
        t.playitSync(judgementSound(t, "neg"));
        return;
      }
      t.playit(judgementSound(t, "neg"));
      t.sayPromptSync("wrong");
      spellWith(t, pairOf(t).correct, true);
      return;
    }
    case kSpellStraight: {
      s.menuIndex = 0;
      const std::string word = wordOf(t);
      if (lowerCased(s.spelling.typedWord) == lowerCased(word)) {
        praise(t);
        t.repaint();
        sayCorrect(t);
        return;
      }
      t.history.noteMissedWord(word, lowerCased(s.spelling.typedWord));
      showScore(t);
      f(control::kItem).setCaption(word);
      t.repaint();
      t.playit(judgementSound(t, "neg"));
      t.sayPromptSync("wrong");
      spellWith(t, word, true);
      return;
    }
    default:
      return;
  }
}

void endTest(Tutor& t) {
  TutorSession& s = t.session;
  // Kept before the score is spoken, when the history can take it at once.
  const bool notKept =
      t.history.spellingTestEnded(s.spelling.kind, s.correctCount, t.listsInUse.spelling);
  if (s.correctCount == 10) {
    t.playitSync("hal");
  }
  t.sayTextSync("That's the end of the test. You scored " + std::to_string(s.correctCount) +
                " out of 10, maybe you'd like to try again");
  if (notKept) t.sayPromptSync("notkept");
  s.menuIndex = -1;
  s.spelling.question = 1;
  s.correctCount = 0;
  showSpellingSection(t);
  t.form(control::kTitle).show();
}

void startTest(Tutor& t) {
  TutorSession& s = t.session;
  Form& f = t.form;
  f(control::kPartText).hide();
  const int kind = static_cast<int>(s.menuIndex + 1);
  const bool chosen = kind >= kSpellRightOrWrong && kind <= kSpellStraight;
  s.spelling.kind = chosen ? kind : kSpellNone;
  s.correctCount = 0;
  t.history.spellingTestStarted();
  for (Control* m : f.all(control::kMenuLine)) m->hide();
  // The answers stand in the middle of their frames, clear of its sides.
  for (int i = 0; i < 2; ++i) f(control::kMenuLine, i).setAlign(Align::kCentre);
  f(control::kTitle).hide();
  switch (s.spelling.kind) {
    case kSpellRightOrWrong:
      f(control::kMenuLine, 0).setCaption("Right").show();
      f(control::kMenuLine, 1).setCaption("Wrong").show();
      f(control::kItem).setTop(0);
      break;
    case kSpellMultipleChoice:
      f(control::kMenuLine, 0).show();
      f(control::kMenuLine, 1).show();
      break;
    case kSpellStraight:
      f(control::kMessage).setCaption("Type the word and press the enter key");
      break;
    default:
      // No line was chosen: nothing starts, and the menu keys still choose one.
      return;
  }
  // The learner asked to begin: what is still queued (help, the menu) gives way to question 1.
  t.cutSpeech();
  presentQuestion(t);
}

void menuKey(Tutor& t, int keyCode) {
  TutorSession& s = t.session;
  if (keyCode == vk::kEscape) {
    // As F12 does: the menu is on the screen, and said, at once.
    t.cutSpeech();
    settleAtMenu(t);
    showMainMenu(t.form);
    t.repaint();
    s.phase = Phase::kMenu;
    s.section = Section::kMenu;
    s.part = Part::kNone;
    t.sayPromptSync("menu");
    return;
  }
  if (keyCode == vk::kEnter) {
    startTest(t);
    return;
  }
  if (keyCode < vk::kSpace || keyCode > vk::kDown) return;
  s.menuIndex = steppedIndex(s.menuIndex, keyCode, 2);
  highlightLine(t, s.menuIndex);
  t.sayPromptAsync("spell" + std::to_string(s.menuIndex + 1));
}

void chooseAnswerLine(Tutor& t, int keyCode) {
  TutorSession& s = t.session;
  s.menuIndex = steppedIndex(s.menuIndex, keyCode, 1);
  highlightLine(t, s.menuIndex);
  if (s.spelling.kind == kSpellRightOrWrong)
    t.sayPromptAsync(s.menuIndex == 0 ? "ch1" : "ch2");
  else
    spellWith(t, lowerCased(t.form(control::kMenuLine, s.menuIndex).caption()), false);
}

void showTyped(Tutor& t) {
  t.form(control::kItem).setCaption(lowerCased(t.session.spelling.typedWord)).show();
  t.repaint();
}

void typingKey(Tutor& t, int keyCode) {
  TutorSession& s = t.session;
  if (keyCode >= 'A' && keyCode <= 'Z') {
    s.spelling.typedWord += static_cast<char>(keyCode);
    if (s.spelling.typedWord.size() > kLongestTypedWord) s.spelling.typedWord.clear();
    showTyped(t);
    t.sayPromptAsync("a_" + std::to_string(keyCode + 32));
  } else if (keyCode == vk::kSpace) {
    t.sayTextSync(wordOf(t));
    const std::string typed = t.form(control::kItem).caption();
    if (!typed.empty()) {
      t.sayPromptAsync("youhave");
      spellWith(t, typed, false);
    }
  } else if (keyCode == vk::kBackspace && !s.spelling.typedWord.empty()) {
    t.sayPromptSync("k_delete");
    const std::string removed =
        lowerCased(s.spelling.typedWord.substr(s.spelling.typedWord.size() - 1));
    t.sayPromptAsync("a_" + std::to_string(static_cast<unsigned char>(removed[0])));
    s.spelling.typedWord.pop_back();
    showTyped(t);
  }
}

void testKey(Tutor& t, int keyCode) {
  TutorSession& s = t.session;
  if (keyCode == vk::kEscape) {
    skipQuestion(t);
    return;
  }
  if (keyCode == vk::kEnter) {
    if (s.spelling.kind == kSpellStraight) s.menuIndex = 0;
    if (s.menuIndex == -1) {
      t.sayPromptAsync("spellprompt");
      return;
    }
    judgeAnswer(t);
    if (s.spelling.question == kAnsweringLastQuestion)
      endTest(t);
    else
      presentQuestion(t);
    return;
  }
  if (s.spelling.kind == kSpellStraight) {
    typingKey(t, keyCode);
    return;
  }
  if (s.spelling.kind == kSpellRightOrWrong && keyCode == vk::kSpace) {
    spellWith(t, shownSpelling(t), false);
    return;
  }
  if (keyCode >= vk::kSpace && keyCode <= vk::kDown) chooseAnswerLine(t, keyCode);
}

}  // namespace

void showSpellingSection(Tutor& t) {
  Form& f = t.form;
  TutorSession& s = t.session;
  showBareSectionScreen(f);
  f(control::kExitButton).hide();
  f(control::kBeginButton).hide();

  f(control::kTitle).setCaption("5: Spelling Tests");
  f(control::kMessage).setCaption("Use the arrow keys to choose, then press the enter key");
  f(control::kPartText).setCaption("Choose the style of spelling test").show();

  paintPanels(f, colours::kWhite);
  f(control::kItem).hide();

  for (int i = 0; i < 3; ++i) f(control::kMenuLine, i).setCaption(kMenuLines[i]);

  // Three lines in the white panel below the big word (which reaches down as far as the lower
  // panel is high), with gaps between them for the highlight's frame. All of it scales with
  // the screen.
  const Control& panel = f(control::kLowerPanel);
  const double pitch = panel.height() / 3;
  const double firstTop = panel.height() + kFirstLineGap * pitch;
  for (int i = 0; i < 3; ++i) {
    f(control::kMenuLine, i)
        .place(kLineIndent * f.screenWidth(), firstTop + i * pitch,
               (1 - 2 * kLineIndent) * f.screenWidth(), kLineShare * pitch)
        .setFontSize(pitch / 40)
        .setAlign(Align::kLeft)
        .show();
  }

  Control& big = f(control::kItem);
  big.setFontSize(big.height() / 60).setCaption("").setAlign(Align::kCentre).hide();
  big.place(0, 0, f.screenWidth(), panel.height());

  s.spelling.askedList = "\t";
  t.sayPromptAsync("spellmenu");
  // The section has no parts (a keyboard section may have left one behind): its test kind is
  // its own, none at its menu.
  s.part = Part::kNone;
  s.spelling.kind = kSpellNone;
  s.spelling.question = 1;
  s.menuIndex = -1;
}

void spellOut(Tutor& t, std::string_view word) {
  if (word.empty()) return;
  t.sayText(spelledOut(word));
}

void spellingKeyDown(Tutor& t, int keyCode, int /*modifiers*/) {
  Control& big = t.form(control::kItem);
  big.setFontSize(big.height() / 60);
  // A skip asked for by the captured Esc of the keyboard sections stops the section too, until
  // F12 takes the learner back to the main menu.
  if (t.session.phase != Phase::kWaiting) return;
  const int question = t.session.spelling.question;
  if (question == 1)
    menuKey(t, keyCode);
  else if (question >= 2 && question <= kAnsweringLastQuestion)
    testKey(t, keyCode);
}

}  // namespace tavrin
