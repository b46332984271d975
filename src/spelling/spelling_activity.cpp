#include "spelling/spelling_activity.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/control_names.h"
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

// `question` while question 10 is on the screen; answering it ends the test.
constexpr int kAnsweringLastQuestion = 11;
constexpr std::size_t kLongestTypedWord = 20;

// Space, Right and Down go forward, Left and Up back, over lines 0..last with wrap-around;
// Page Up, Page Down, End and Home keep the index (but still wrap a fresh -1 to the last line).
int steppedIndex(int index, int keyCode, int last) {
  if (keyCode == vk::kSpace || keyCode == vk::kRight || keyCode == vk::kDown) ++index;
  if (keyCode == vk::kLeft || keyCode == vk::kUp) --index;
  if (index > last) index = 0;
  if (index < 0) index = last;
  return index;
}

}  // namespace

const SpellPair& SpellingActivity::pair() const {
  static const SpellPair kNoPair;
  const SpellPairs& pairs = services_.material.spellPairs;
  const int row = state_.row;
  return row >= 1 && row < static_cast<int>(pairs.size()) ? pairs[row] : kNoPair;
}

std::string SpellingActivity::word() const {
  const std::vector<std::string>& words = services_.material.spellWords;
  const int n = state_.row;
  return n >= 1 && n <= static_cast<int>(words.size()) ? words[n - 1] : "";
}

// How many questions the list in use can ask in a test of this kind.
int SpellingActivity::questionCount(int kind) const {
  const LessonMaterial& m = services_.material;
  return kind == kSpellStraight ? static_cast<int>(m.spellWords.size())
                                : static_cast<int>(m.spellPairs.size()) - 1;
}

// Draws the question's row; a class's list with several misspellings of the word shows one of
// them, drawn afresh.
DrawnQuestion SpellingActivity::drawRow() {
  const DrawnQuestion q =
      drawQuestion(state_.kind, state_.askedList, services_.random, questionCount(state_.kind));
  state_.row = q.row;
  state_.misspelt = pair().misspelt;
  const auto row = static_cast<std::size_t>(q.row);
  const auto& misspellings = services_.material.spellMisspellings;
  if (state_.kind != kSpellStraight && row < misspellings.size() &&
      row < services_.material.spellPairs.size() && misspellings[row].size() > 1) {
    const std::vector<std::string>& all = misspellings[row];
    state_.misspelt = all[std::min(
        all.size() - 1, static_cast<std::size_t>(std::floor(static_cast<double>(all.size()) *
                                                            services_.random.next())))];
  }
  return q;
}

// Right or wrong: the spelling the question shows.
const std::string& SpellingActivity::shownSpelling() const {
  return state_.rightChoice == 1 ? pair().correct : state_.misspelt;
}

// Spells the word out ("C, A, T"), heard to its end or queued; an empty word says nothing.
void SpellingActivity::spell(std::string_view word, Wait wait, Effects& effects) {
  if (word.empty()) return;
  effects.sayText(spelledOut(word), wait);
}

// A right or wrong sound ("pos" or "neg"): one of six, drawn afresh each time.
std::string SpellingActivity::judgementSound(const char* stem) {
  const int k = static_cast<int>(std::floor(6 * services_.random.next())) + 1;
  return std::string(stem) + std::to_string(k);
}

// Frames line `line` with the highlight: drawn behind the line's white box and larger than it
// on every side, it shows as a red frame round the line, with its yellow outline outside that,
// inside the gap to its neighbours.
void SpellingActivity::highlightLine(int line, Effects& effects) {
  Form& f = effects.screen();
  Control& l = f(control::kMenuLine, line);
  Control& highlight = f(control::kMenuHighlight);
  const double margin =
      std::nearbyint(l.height() * kFrameShare) + highlight.borderWidth() * kTwipsPerPixel;
  highlight
      .place(l.left() - margin, l.top() - margin, l.width() + 2 * margin, l.height() + 2 * margin)
      .show();
  effects.repaint();
}

void SpellingActivity::showQuestionNumber(int n, Effects& effects) {
  effects.screen()(control::kClock).setCaption("Q. " + std::to_string(n)).show();
}

// Announces question n: its number is shown and said while the last answer, with its tick or
// cross, is still on the screen, so that the mark is seen for longer than its sound; then the
// mark and the highlight give way to the new question.
void SpellingActivity::announceQuestionNumber(int n, Effects& effects) {
  Form& f = effects.screen();
  showQuestionNumber(n, effects);
  effects.repaint();
  effects.sayPrompt("q" + std::to_string(n), Wait::kYes);
  f(control::kTick).hide();
  f(control::kCross).hide();
  f(control::kMenuHighlight).hide();
}

// Presents question `question` of the running test and moves `question` on to wait for its
// answer.
void SpellingActivity::presentQuestion(Effects& effects) {
  Form& f = effects.screen();
  const int n = state_.question;
  switch (state_.kind) {
    case kSpellRightOrWrong: {
      state_.rightChoice = drawRow().choice;
      announceQuestionNumber(n, effects);
      f(control::kMenuLine, 0).setCaption("Right");
      f(control::kMenuLine, 1).setCaption("Wrong");
      f(control::kItem).setCaption(shownSpelling()).show();
      effects.repaint();
      effects.sayText(correct(), Wait::kYes);
      spell(shownSpelling(), Wait::kNo, effects);
      break;
    }
    case kSpellMultipleChoice: {
      const bool misspeltFirst = drawRow().choice == 1;
      announceQuestionNumber(n, effects);
      f(control::kMenuLine, 0).setCaption(misspeltFirst ? state_.misspelt : correct());
      f(control::kMenuLine, 1).setCaption(misspeltFirst ? correct() : state_.misspelt);
      f(control::kItem).setCaption("");
      effects.repaint();
      effects.sayText(correct(), Wait::kNo);
      break;
    }
    case kSpellStraight: {
      drawRow();
      announceQuestionNumber(n, effects);
      f(control::kMenuLine, 1).setCaption("Space bar = repeat, Esc = skip");
      f(control::kMenuLine, 1).show();
      f(control::kItem).setCaption("");
      effects.repaint();
      effects.sayText(word(), Wait::kNo);
      state_.typedWord.clear();
      break;
    }
    default:
      return;
  }
  ++state_.question;
  state_.line = -1;
  f(control::kMenuHighlight).hide();
}

// Esc: the learner is shown and told the answer, and a new question takes the same number.
void SpellingActivity::skipQuestion(Effects& effects) {
  Form& f = effects.screen();
  // The learner has moved past the question: its spelling still queued gives way to the answer.
  effects.cutSpeech();
  if (state_.kind == kSpellStraight) {
    const std::string shown = word();
    f(control::kItem).setCaption(shown);
    effects.repaint();
    spell(shown, Wait::kYes, effects);
    effects.sayText(shown, Wait::kYes);
  } else {
    const std::string answer = correct();
    if (state_.kind == kSpellRightOrWrong) {
      if (state_.rightChoice != 1) f(control::kItem).setCaption(answer);
      highlightLine(state_.rightChoice == 1 ? 0 : 1, effects);
    } else {
      state_.rightChoice = f(control::kMenuLine, 0).caption() == answer ? 1 : 2;
      highlightLine(state_.rightChoice - 1, effects);
    }
    effects.sayPrompt("passed", Wait::kYes);
    spell(answer, Wait::kYes, effects);
    effects.sayText(answer, Wait::kYes);
  }
  --state_.question;
  presentQuestion(effects);
}

// Puts the tick or the cross on the chosen line, beside the answer and half its own size clear
// of it, as tall as the line: never over the answer or the frame round the line. Its colour
// stands out from the line's ground in either colour scheme.
void SpellingActivity::placeMark(std::string_view picture, Effects& effects) const {
  Form& f = effects.screen();
  const Control& line = f(control::kMenuLine, state_.line);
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

void SpellingActivity::showScore(Effects& effects) const {
  setScoreCaption(effects.screen(), "Score: " + std::to_string(state_.score) + " / " +
                                        std::to_string(state_.question - 1));
}

void SpellingActivity::praise(Effects& effects) {
  ++state_.score;
  showScore(effects);
}

void SpellingActivity::sayCorrect(Effects& effects) {
  effects.play(judgementSound("pos"), Wait::kYes);
  effects.sayPrompt("correct", Wait::kAsSet);
}

// What the learner answered, for the history: the line chosen in multiple choice; in right or
// wrong, the spelling shown and the verdict given.
std::string SpellingActivity::chosenAnswer(Effects& effects) const {
  if (state_.kind == kSpellMultipleChoice)
    return effects.screen()(control::kMenuLine, state_.line).caption();
  return shownSpelling() + (state_.line == 0 ? " (judged right)" : " (judged wrong)");
}

void SpellingActivity::judgeAnswer(Effects& effects) {
  Form& f = effects.screen();
  ResultHistory& history = services_.history;
  f(control::kScore).show();
  switch (state_.kind) {
    case kSpellRightOrWrong:
    case kSpellMultipleChoice: {
      const bool right = state_.kind == kSpellRightOrWrong
                             ? state_.rightChoice == state_.line + 1
                             : f(control::kMenuLine, state_.line).caption() == correct();
      if (right) {
        praise(effects);
        placeMark(control::kTick, effects);
        effects.repaint();
        sayCorrect(effects);
        return;
      }
      history.noteMissedWord(correct(), chosenAnswer(effects));
      showScore(effects);
      placeMark(control::kCross, effects);
      effects.repaint();
      if (state_.kind == kSpellRightOrWrong) {
        effects.play(judgementSound("neg"), Wait::kYes);
        return;
      }
      effects.play(judgementSound("neg"), Wait::kAsSet);
      effects.sayPrompt("wrong", Wait::kYes);
      spell(correct(), Wait::kYes, effects);
      return;
    }
    case kSpellStraight: {
      state_.line = 0;
      const std::string answer = word();
      if (lowerCased(state_.typedWord) == lowerCased(answer)) {
        praise(effects);
        effects.repaint();
        sayCorrect(effects);
        return;
      }
      history.noteMissedWord(answer, lowerCased(state_.typedWord));
      showScore(effects);
      f(control::kItem).setCaption(answer);
      effects.repaint();
      effects.play(judgementSound("neg"), Wait::kAsSet);
      effects.sayPrompt("wrong", Wait::kYes);
      spell(answer, Wait::kYes, effects);
      return;
    }
    default:
      return;
  }
}

void SpellingActivity::endTest(Effects& effects) {
  // Kept before the score is spoken, when the history can take it at once.
  const bool notKept = services_.history.spellingTestEnded(state_.kind, state_.score,
                                                           services_.material.listsInUse.spelling);
  if (state_.score == 10) effects.play("hal", Wait::kYes);
  effects.sayText("That's the end of the test. You scored " + std::to_string(state_.score) +
                      " out of 10, maybe you'd like to try again",
                  Wait::kYes);
  if (notKept) effects.sayPrompt("notkept", Wait::kYes);
  enter(effects);
  effects.screen()(control::kTitle).show();
}

void SpellingActivity::startTest(Effects& effects) {
  Form& f = effects.screen();
  f(control::kPartText).hide();
  const int kind = state_.line + 1;
  const bool chosen = kind >= kSpellRightOrWrong && kind <= kSpellStraight;
  state_.kind = chosen ? kind : kSpellNone;
  state_.score = 0;
  services_.history.spellingTestStarted();
  for (Control* m : f.all(control::kMenuLine)) m->hide();
  // The answers stand in the middle of their frames, clear of its sides.
  for (int i = 0; i < 2; ++i) f(control::kMenuLine, i).setAlign(Align::kCentre);
  f(control::kTitle).hide();
  switch (state_.kind) {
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
  effects.cutSpeech();
  presentQuestion(effects);
}

void SpellingActivity::menuKey(int keyCode, Effects& effects) {
  if (keyCode == vk::kEscape) {
    // As F12 does: the menu is on the screen, and said, at once.
    effects.cutSpeech();
    effects.moveTo(Section::kMenu);
    return;
  }
  if (keyCode == vk::kEnter) {
    startTest(effects);
    return;
  }
  if (keyCode < vk::kSpace || keyCode > vk::kDown) return;
  state_.line = steppedIndex(state_.line, keyCode, 2);
  highlightLine(state_.line, effects);
  effects.sayPrompt("spell" + std::to_string(state_.line + 1), Wait::kNo);
}

void SpellingActivity::chooseAnswerLine(int keyCode, Effects& effects) {
  state_.line = steppedIndex(state_.line, keyCode, 1);
  highlightLine(state_.line, effects);
  if (state_.kind == kSpellRightOrWrong)
    effects.sayPrompt(state_.line == 0 ? "ch1" : "ch2", Wait::kNo);
  else
    spell(lowerCased(effects.screen()(control::kMenuLine, state_.line).caption()), Wait::kNo,
          effects);
}

void SpellingActivity::showTyped(Effects& effects) const {
  effects.screen()(control::kItem).setCaption(lowerCased(state_.typedWord)).show();
  effects.repaint();
}

void SpellingActivity::typingKey(int keyCode, Effects& effects) {
  std::string& typed = state_.typedWord;
  if (keyCode >= 'A' && keyCode <= 'Z') {
    typed += static_cast<char>(keyCode);
    if (typed.size() > kLongestTypedWord) typed.clear();
    showTyped(effects);
    effects.sayPrompt("a_" + std::to_string(keyCode + 32), Wait::kNo);
  } else if (keyCode == vk::kSpace) {
    effects.sayText(word(), Wait::kYes);
    const std::string shown = effects.screen()(control::kItem).caption();
    if (!shown.empty()) {
      effects.sayPrompt("youhave", Wait::kNo);
      spell(shown, Wait::kNo, effects);
    }
  } else if (keyCode == vk::kBackspace && !typed.empty()) {
    effects.sayPrompt("k_delete", Wait::kYes);
    const std::string removed = lowerCased(typed.substr(typed.size() - 1));
    effects.sayPrompt("a_" + std::to_string(static_cast<unsigned char>(removed[0])), Wait::kNo);
    typed.pop_back();
    showTyped(effects);
  }
}

void SpellingActivity::testKey(int keyCode, Effects& effects) {
  if (keyCode == vk::kEscape) {
    skipQuestion(effects);
    return;
  }
  if (keyCode == vk::kEnter) {
    if (state_.kind == kSpellStraight) state_.line = 0;
    if (state_.line == -1) {
      effects.sayPrompt("spellprompt", Wait::kNo);
      return;
    }
    judgeAnswer(effects);
    if (state_.question == kAnsweringLastQuestion)
      endTest(effects);
    else
      presentQuestion(effects);
    return;
  }
  if (state_.kind == kSpellStraight) {
    typingKey(keyCode, effects);
    return;
  }
  if (state_.kind == kSpellRightOrWrong && keyCode == vk::kSpace) {
    spell(shownSpelling(), Wait::kNo, effects);
    return;
  }
  if (keyCode >= vk::kSpace && keyCode <= vk::kDown) chooseAnswerLine(keyCode, effects);
}

void SpellingActivity::enter(Effects& effects) {
  Form& f = effects.screen();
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

  state_ = SpellingState{};
  state_.askedList = "\t";
  effects.sayPrompt("spellmenu", Wait::kNo);
}

void SpellingActivity::keyDown(int keyCode, int /*modifiers*/, Effects& effects) {
  Control& big = effects.screen()(control::kItem);
  big.setFontSize(big.height() / 60);
  const int question = state_.question;
  if (question == 1)
    menuKey(keyCode, effects);
  else if (question >= 2 && question <= kAnsweringLastQuestion)
    testKey(keyCode, effects);
}

void SpellingActivity::click(std::string_view control, int index, Effects& effects) {
  if (control != control::kMenuLine) return;
  state_.line = index;
  highlightMenuLine(effects.screen(), index);
  effects.repaint();
}

std::string SpellingActivity::helpPrompt() const {
  return "help5" + std::to_string(state_.kind);
}

}  // namespace tavrin
