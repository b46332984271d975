#include "lessons/exams.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/braille_table.h"
#include "core/control_names.h"
#include "core/drill.h"
#include "core/key_catalogue.h"
#include "lessons/exam_scoring.h"
#include "platform/key_codes.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

constexpr int kExamWords = 5000;  // target words 1..5000 of an exam
// The last rows of the sentence list are always free to be drawn again (rows 111 to 121 of the
// built-in proverbs), so a draw always ends.
constexpr int kAlwaysFreeProverbs = 11;
// Every draw below succeeds within a few tries with the shipped lists; the cap only keeps a
// list that was never loaded from hanging the tutor.
constexpr int kMaxRedraws = 1000;

constexpr int kTypedWordsBlock = 2;    // what section 1 typed
constexpr int kBrailleWordsBlock = 3;  // what the Braille exam typed

void bump(int& count) {
  if (count < INT16_MAX) ++count;
}

int wordIndex(int wordPos) {
  return std::clamp(wordPos, 1, kExamWords);
}

std::string& wordIn(DrillState& s, int block, int j) {
  return s.wordTable.blocks[static_cast<size_t>(block)][static_cast<size_t>(wordIndex(j))];
}

bool hasText(const Drill& d, int g) {
  return g >= 1 && g <= d.services.material.wordCount &&
         static_cast<size_t>(g) <= d.services.material.words.size() &&
         !d.services.material.words[static_cast<size_t>(g - 1)].empty();
}

char lowerCase(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

size_t proverbRow(const Drill& d, int n) {
  return static_cast<size_t>(
      std::clamp(n, 0, static_cast<int>(d.services.material.proverbs.size()) - 1));
}

const std::string& proverbText(const Drill& d, int n) {
  return d.services.material.proverbs[proverbRow(d, n)].text;
}

// What the learner typed for proverb `n`; the answers follow the proverb list in use.
std::string& proverbAnswer(Drill& d, int n) {
  std::vector<std::string>& answers = d.state.proverbAnswers;
  if (answers.size() < d.services.material.proverbs.size())
    answers.resize(d.services.material.proverbs.size());
  return answers[proverbRow(d, n)];
}

void lightCharacterKey(Drill& d, char c) {
  lightKey(d.form(), d.services.keys.record(static_cast<unsigned char>(c)).button);
}

// Shows, speaks and lights the first letter of exam word `wordPos`.
void presentWord(Drill& d) {
  DrillState& s = d.state;
  const std::string& word = wordIn(s, 1, s.wordPos);
  d.form()(control::kItem).setCaption(word);
  // The learner sees the word while hearing it.
  d.effects.repaint();
  d.effects.sayText(word, Wait::kYes);
  d.services.history.itemAsked();
  s.hesitationTicks = 0;
  if (!word.empty()) lightCharacterKey(d, word[0]);
}

// A fresh proverb row 1..proverbCount.
int drawProverb(Drill& d) {
  const int count = std::max(d.services.material.proverbCount, 1);
  return std::min(static_cast<int>(std::floor(count * d.services.random.next())) + 1, count);
}

// Shows the proverb in the part label, as large as the label's width allows, and says it.
void presentProverb(Drill& d, int n) {
  DrillState& s = d.state;
  s.proverbIndex = static_cast<int>(n);
  char number[8];
  std::snprintf(number, sizeof number, "%03d", n);
  s.currentItem = number;
  const std::string& text = proverbText(d, n);
  Control& label = d.form()(control::kPartText);
  label.setCaption(text).show();
  // Measured in the window's own font; an empty text keeps the label's size.
  const double width = d.form().textWidth(text, Font{});
  if (width > 0) label.setFontSize(6 * label.width() / width);
  d.effects.repaint();
  d.effects.sayText(text, Wait::kYes);
  d.services.history.itemAsked();
}

void wordExamKey(Drill& d, int keyCode) {
  DrillState& s = d.state;
  const int j = wordIndex(s.wordPos);
  const std::string target = wordIn(s, 1, j) + " ";
  const bool letter = keyCode >= 'A' && keyCode <= 'Z';
  if (letter) wordIn(s, kTypedWordsBlock, j) += static_cast<char>(keyCode);
  // The time each key took, against the character due where it was typed.
  if ((letter || keyCode == vk::kSpace || keyCode == vk::kEnter) && s.itemPos >= 1 &&
      static_cast<size_t>(s.itemPos) <= target.size())
    d.services.history.noteExamKey(
        std::string(1, lowerCase(target[static_cast<size_t>(s.itemPos - 1)])));
  s.hesitationTicks = 0;
  bump(s.itemPos);
  // The next letter to type, or the space bar once the whole word is typed.
  if (s.itemPos >= 1 && static_cast<size_t>(s.itemPos) <= target.size())
    lightCharacterKey(d, target[static_cast<size_t>(s.itemPos - 1)]);
  if (keyCode != vk::kSpace && keyCode != vk::kEnter) return;
  clearKeys(d.form());
  s.wordPos = wordIndex(s.wordPos + 1);
  s.itemPos = 1;
  presentWord(d);
}

// Scores the answer of a proverb into the run's counts now, so that it survives being cleared.
void scoreAnswerNow(Drill& d, int n) {
  DrillState& s = d.state;
  ComparedCharacters compared;
  const ExamScore score = scoreProverb(d.services.keys, proverbText(d, n), proverbAnswer(d, n),
                                       s.confusionCounts, &compared);
  addToCount(s.correctCount, score.correct);
  addToCount(s.attemptCount, score.attempts);
  for (const ComparedCharacter& c : compared)
    d.services.history.noteExamCharacter(std::string(1, c.expected), c.typed);
}

void nextProverb(Drill& d) {
  int n = drawProverb(d);
  for (int i = 0; i < kMaxRedraws; ++i) {
    std::string& answer = proverbAnswer(d, n);
    // The last rows are always free, so a draw always ends; an earlier answer to one of them
    // is scored before it is cleared, so nothing the learner typed goes unscored.
    if (n > d.services.material.proverbCount - kAlwaysFreeProverbs && !answer.empty()) {
      scoreAnswerNow(d, n);
      answer.clear();
    }
    if (answer.empty()) break;
    n = drawProverb(d);
  }
  presentProverb(d, n);
  d.state.itemPos = 1;
}

void proverbExamKey(Drill& d, int keyCode, int modifiers) {
  DrillState& s = d.state;
  if (keyCode == vk::kEnter || keyCode == vk::kSynCtrlEscape) {
    nextProverb(d);
    return;
  }
  if (keyCode < vk::kSpace || keyCode > vk::kSynTab) return;
  const KeyRecord& record = d.services.keys.record(keyCode);
  std::string text = (modifiers & mod::kShift) ? record.shiftedCaption : record.caption;
  if (keyCode == vk::kSpace) text = " ";
  s.hesitationTicks = 0;
  proverbAnswer(d, s.proverbIndex) += text;
  // At a space of the proverb, the word that follows it.
  const std::string& proverb = proverbText(d, s.proverbIndex);
  const auto pos = static_cast<size_t>(std::max<int>(s.itemPos, 0));
  if (pos >= 1 && pos <= proverb.size()) d.services.history.noteExamKey(proverb.substr(pos - 1, 1));
  if (pos >= 1 && pos < proverb.size() && proverb[pos - 1] == ' ') {
    const size_t end = proverb.find_first_of(" .,", pos);
    d.effects.sayText(proverb.substr(pos, end == std::string::npos ? std::string::npos : end - pos),
                      Wait::kNo);
  }
  bump(s.itemPos);
}

// The letters of a scored word, as the drills of the section name them: section 1 in lower
// case; the Braille exam as its cells are shown, with the cell asked for. The space that ends a
// Braille word is the space bar, not a cell, and is left out there.
void noteComparedLetters(Drill& d, const ComparedCharacters& compared, bool braille) {
  for (const ComparedCharacter& c : compared) {
    if (!braille) {
      std::string typed = c.typed;
      for (char& ch : typed) ch = lowerCase(ch);
      d.services.history.noteExamCharacter(std::string(1, lowerCase(c.expected)), typed);
      continue;
    }
    if (c.expected == ' ') continue;
    const std::string letter(1, lowerCase(c.expected));
    d.services.history.noteExamCharacter(BrailleTable::displayText(letter), c.typed,
                                         d.braille.cellOf(letter));
  }
}

}  // namespace

void examSetUp(Drill& d) {
  DrillState& s = d.state;
  s.currentItem.clear();
  int previous = 0;
  for (int j = 1; j <= kExamWords; ++j) {
    int g = 0;
    const int count = std::max(d.services.material.wordCount, 1);
    for (int i = 0; i < kMaxRedraws; ++i) {
      // The built-in list keeps its own draw; a class's list gives every word the same chance.
      const double x = d.services.random.next();
      g = d.services.material.listsInUse.words.empty()
              ? static_cast<int>(std::nearbyint(count * x + 1))
              : static_cast<int>(std::floor(count * x)) + 1;
      g = std::clamp(g, 1, count);
      if (g != previous && hasText(d, g)) break;
    }
    previous = g;
    s.currentItem =
        hasText(d, g) ? d.services.material.words[static_cast<size_t>(g - 1)] : std::string();
    wordIn(s, 1, j) = upperCase(s.currentItem);
    wordIn(s, kTypedWordsBlock, j).clear();
    // The Braille exam appends to its typed words too: a new exam must not inherit them.
    wordIn(s, kBrailleWordsBlock, j).clear();
  }
  s.wordPos = 0;
  s.firstUnscoredWord = 1;
}

void examStart(Drill& d) {
  DrillState& s = d.state;
  if (d.place.section == Section::kLetters) {
    s.wordPos = wordIndex(s.wordPos);
    d.form()(control::kItem).show();
    presentWord(d);
  } else if (d.place.section == Section::kPunctuation) {
    for (int n = 1; n <= d.services.material.proverbCount; ++n) proverbAnswer(d, n).clear();
    s.correctCount = 0;
    s.attemptCount = 0;
    presentProverb(d, drawProverb(d));
  }
  // Section 4 brings up its first word when the space bar is released.
}

void examKeyDown(Drill& d, int keyCode, int modifiers) {
  Form& f = d.form();
  if (d.place.section != Section::kLetters && d.place.section != Section::kPunctuation) return;
  f(control::kTitle).hide();
  f(control::kItem).setVisible(d.place.section != Section::kPunctuation);
  f(control::kScore).hide();
  f(control::kClock).show();
  clearKeys(f);
  if (d.place.section == Section::kLetters)
    wordExamKey(d, keyCode);
  else
    proverbExamKey(d, keyCode, modifiers);
}

void scoreWords(Drill& d) {
  DrillState& s = d.state;
  const bool braille = d.place.section == Section::kBraille;
  const int block = braille ? kBrailleWordsBlock : kTypedWordsBlock;
  int correct = 0;
  int attempts = 0;
  const int last = std::min<int>(s.wordPos - 1, kExamWords);
  for (int j = std::max<int>(s.firstUnscoredWord, 1); j <= last; ++j) {
    ComparedCharacters compared;
    const ExamScore score = scoreWord(wordIn(s, 1, j), wordIn(s, block, j), &compared);
    addToCount(correct, score.correct);
    addToCount(attempts, score.attempts);
    noteComparedLetters(d, compared, braille);
  }
  s.correctCount = correct;
  s.attemptCount = attempts;
  s.firstUnscoredWord = s.wordPos;
}

void scoreProverbAnswers(Drill& d) {
  // The run's counts start at 0 with the run and hold the answers already scored when their
  // proverb came up again; the answers still waiting are added to them.
  for (int n = 1; n <= d.services.material.proverbCount; ++n) {
    std::string& answer = proverbAnswer(d, n);
    if (answer.empty()) continue;
    scoreAnswerNow(d, n);
    answer.clear();
  }
}

}  // namespace tavrin
