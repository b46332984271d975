#include "spelling/spelling_draw.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

int16_t drawBelow(RandomSource& random, int count) {
  return static_cast<int16_t>(std::floor(count * random.next()));
}

}  // namespace

bool askedBefore(std::string_view askedList, int number) {
  const std::string entry = "\t" + std::to_string(number) + "\t";
  return askedList.find(entry) != std::string_view::npos;
}

DrawnQuestion drawQuestion(int16_t kind, std::string& askedList, RandomSource& random, int count) {
  if (count <= 0) count = kind == kSpellStraight ? kSpellWordCount : kSpellPairCount;
  DrawnQuestion q;
  if (askedList.empty()) askedList = "\t";
  // The list holds a TAB after each number asked: with every number in it, none is free.
  if (std::count(askedList.begin(), askedList.end(), '\t') > count) askedList = "\t";
  // The list never holds more than about a hundred numbers before it starts again, so a free
  // number is always found.
  do {
    q.row = static_cast<int16_t>(drawBelow(random, count) + 1);
  } while (askedBefore(askedList, q.row));
  askedList += std::to_string(q.row) + "\t";
  if (askedList.size() > kAskedListLimit) askedList = "\t";
  if (kind == kSpellRightOrWrong) q.choice = static_cast<int16_t>(drawBelow(random, 2) + 1);
  if (kind == kSpellMultipleChoice) q.choice = drawBelow(random, 2);
  return q;
}

std::string spelledOut(std::string_view word) {
  std::string text;
  for (char c : word) {
    if (!text.empty()) text += ", ";
    text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return text;
}

std::string lowerCased(std::string_view word) {
  std::string out(word);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace tavrin
