#pragma once
// The spelling section: its menu and the three kinds of test (right or wrong, multiple choice,
// straight spelling), each of ten questions.
#include <string>
#include <string_view>

#include "core/activity.h"
#include "core/services.h"
#include "spelling/spelling_draw.h"

namespace tavrin {

struct SpellingState {
  int question = 1;     // 1 at the spelling menu; n + 1 while question n waits (2 to 11)
  int kind = 0;         // the kind of test, or 0 at the spelling menu
  int line = -1;        // the menu line or answer line chosen; -1 none
  int score = 0;        // questions of this test answered right
  int row = 0;          // the question's row of the pairs list, or number of the word
  int rightChoice = 0;  // right or wrong: 1 shows the right spelling, 2 the misspelling
  // Right or wrong and multiple choice: the misspelling the question shows (a class's list may
  // give several for a word).
  std::string misspelt;
  std::string typedWord;
  std::string askedList;
};

class SpellingActivity : public Activity {
 public:
  explicit SpellingActivity(Services services) : services_(services) {}

  // Shows the spelling menu with no line highlighted and starts a fresh list of asked words.
  void enter(Effects& effects) override;
  // The menu keys, then during a test the answer keys, Enter, Esc and the straight spelling
  // test's typing. Esc at the menu goes back to the main menu.
  void keyDown(int keyCode, int modifiers, Effects& effects) override;
  // A click on a menu or answer line chooses it; the shell follows it with Enter, as the
  // keyboard would.
  void click(std::string_view control, int index, Effects& effects) override;
  // The spelling menu (kind 0) and each kind of test have their own help.
  std::string helpPrompt() const override;

  const SpellingState& state() const { return state_; }

 private:
  const SpellPair& pair() const;
  std::string word() const;
  const std::string& correct() const { return pair().correct; }
  const std::string& shownSpelling() const;
  int questionCount(int kind) const;
  DrawnQuestion drawRow();
  std::string judgementSound(const char* stem);
  void spell(std::string_view word, Wait wait, Effects& effects);
  void highlightLine(int line, Effects& effects);
  void showQuestionNumber(int n, Effects& effects);
  void announceQuestionNumber(int n, Effects& effects);
  void presentQuestion(Effects& effects);
  void skipQuestion(Effects& effects);
  void placeMark(std::string_view picture, Effects& effects) const;
  void showScore(Effects& effects) const;
  void praise(Effects& effects);
  void sayCorrect(Effects& effects);
  std::string chosenAnswer(Effects& effects) const;
  void judgeAnswer(Effects& effects);
  void endTest(Effects& effects);
  void startTest(Effects& effects);
  void menuKey(int keyCode, Effects& effects);
  void chooseAnswerLine(int keyCode, Effects& effects);
  void showTyped(Effects& effects) const;
  void typingKey(int keyCode, Effects& effects);
  void testKey(int keyCode, Effects& effects);

  Services services_;
  SpellingState state_;
};

}  // namespace tavrin
