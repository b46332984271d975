#include "lessons/exam_scoring.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/key_catalogue.h"

namespace tavrin {
namespace {

int buttonOf(const KeyCatalogue& keys, char c) {
  return keys.character(static_cast<unsigned char>(c)).button;
}

void countPair(ConfusionCounts& confusion, int expected, int pressed) {
  if (expected < 0 || expected >= kConfusionButtons || pressed < 0 || pressed >= kConfusionButtons)
    return;
  addToCount(confusion[static_cast<size_t>(expected)][static_cast<size_t>(pressed)], 1);
}

void countRight(const KeyCatalogue& keys, ConfusionCounts& confusion, std::string_view text) {
  for (char c : text) {
    const int b = buttonOf(keys, c);
    countPair(confusion, b, b);
  }
}

// Split at every single space: two spaces in a row give an empty word between them.
std::vector<std::string> splitAtSpaces(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    const size_t space = text.find(' ', start);
    if (space == std::string_view::npos) {
      words.emplace_back(text.substr(start));
      return words;
    }
    words.emplace_back(text.substr(start, space - start));
    start = space + 1;
  }
}

// The confusions of a typed word against the proverb word it was taken for.
void countConfusions(const KeyCatalogue& keys, ConfusionCounts& confusion,
                     const std::string& proverbWord, std::string typed) {
  if (typed.size() == proverbWord.size()) {
    for (size_t i = 0; i < typed.size(); ++i)
      countPair(confusion, buttonOf(keys, proverbWord[i]), buttonOf(keys, typed[i]));
    return;
  }
  if (typed.size() > proverbWord.size()) return;
  // Shorter: each typed character accounts for one proverb character; the proverb characters
  // left unaccounted for were missed.
  for (char c : proverbWord) {
    const size_t at = typed.find(c);
    if (at == std::string::npos)
      countPair(confusion, buttonOf(keys, c), 0);
    else
      typed.erase(at, 1);
  }
}

// A typed word against the proverb word it was taken for, character by character: by place
// when both are as long (or the typed word is longer); otherwise each proverb character is met
// by the first unused equal character of the typed word, or by nothing.
void compareWords(const std::string& proverbWord, std::string typed, ComparedCharacters& compared) {
  if (typed.size() >= proverbWord.size()) {
    for (size_t i = 0; i < proverbWord.size(); ++i)
      compared.push_back({proverbWord[i], std::string(1, typed[i])});
    return;
  }
  for (char c : proverbWord) {
    const size_t at = typed.find(c);
    if (at == std::string::npos) {
      compared.push_back({c, ""});
    } else {
      compared.push_back({c, std::string(1, c)});
      typed.erase(at, 1);
    }
  }
}

}  // namespace

void addToCount(int& count, int amount) {
  // Counts stop at the 16-bit limits that the kept results have always had.
  count = std::clamp(count + amount, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX));
}

ExamScore scoreWord(std::string_view target, std::string_view typed, ComparedCharacters* compared) {
  ExamScore score;
  if (typed == target) {
    score.correct = score.attempts = static_cast<int>(target.size()) + 1;
    if (compared)
      for (char c : target) compared->push_back({c, std::string(1, c)});
  } else {
    for (size_t l = 0; l < typed.size(); ++l) {
      ++score.attempts;
      const char wanted = l < target.size() ? target[l] : ' ';
      if (typed[l] == wanted) ++score.correct;
      if (compared) compared->push_back({wanted, std::string(1, typed[l])});
    }
    ++score.correct;
    ++score.attempts;
  }
  if (compared) compared->push_back({' ', " "});
  return score;
}

int commonLetters(std::string_view typed, std::string_view proverbWord) {
  int count = 0;
  while (!typed.empty()) {
    if (!proverbWord.empty() && typed.front() == proverbWord.front()) {
      ++count;
      typed.remove_prefix(1);
      proverbWord.remove_prefix(1);
    } else if (typed.size() > proverbWord.size()) {
      typed.remove_prefix(1);
    } else {
      proverbWord.remove_prefix(1);
    }
  }
  return count;
}

ExamScore scoreProverb(const KeyCatalogue& keys, std::string_view proverb, std::string_view answer,
                       ConfusionCounts& confusion, ComparedCharacters* compared) {
  ExamScore score;
  auto allRight = [&](std::string_view text) {
    if (!compared) return;
    for (char c : text)
      if (c != ' ') compared->push_back({c, std::string(1, c)});
  };
  if (answer == proverb) {
    score.correct = score.attempts = static_cast<int>(proverb.size()) + 1;
    countRight(keys, confusion, proverb);
    allRight(proverb);
    return score;
  }
  std::vector<std::string> wanted = splitAtSpaces(proverb);
  std::vector<std::string> typed = splitAtSpaces(answer);

  // Words typed in their place.
  for (size_t k = 0; k < std::min(wanted.size(), typed.size()); ++k) {
    if (typed[k] != wanted[k]) continue;
    const int length = static_cast<int>(wanted[k].size()) + 1;
    score.correct += length;
    score.attempts += length;
    countRight(keys, confusion, wanted[k]);
    allRight(wanted[k]);
    wanted[k].clear();
    typed[k].clear();
  }

  // The other typed words, each taken for the proverb word it has most letters in common with.
  for (const std::string& word : typed) {
    if (word.empty()) continue;
    const std::string* best = nullptr;
    int bestCount = 0;
    for (const std::string& candidate : wanted) {
      if (candidate.empty()) continue;
      const int common = commonLetters(word, candidate);
      if (!best || common > bestCount) {
        best = &candidate;
        bestCount = common;
      }
    }
    if (!best) {
      score.attempts += static_cast<int>(word.size());
      continue;
    }
    score.correct += bestCount;
    score.attempts += static_cast<int>(std::max(word.size(), best->size()));
    countConfusions(keys, confusion, *best, word);
    if (compared) compareWords(*best, word, *compared);
  }
  return score;
}

}  // namespace tavrin
