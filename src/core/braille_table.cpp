#include "core/braille_table.h"

#include <cstddef>

namespace tavrin {
namespace {

struct CellText {
  int cell;
  std::string_view text;
};

// The Grade 1 texts, by cell code (sum of the dots' bits). Cells not listed have no text.
constexpr CellText kCellTexts[] = {
    {1, "a"},   // 1
    {2, ","},   // 2
    {3, "b"},   // 1 2
    {4, "'"},   // 3
    {5, "k"},   // 1 3
    {6, ";"},   // 2 3
    {7, "l"},   // 1 2 3
    {9, "c"},   // 1 4
    {10, "i"},  // 2 4
    {11, "f"},  // 1 2 4
    {12, "/"},  // 3 4
    {13, "m"},  // 1 3 4
    {14, "s"},  // 2 3 4
    {15, "p"},  // 1 2 3 4
    {17, "e"},  // 1 5
    {18, ":"},  // 2 5
    {19, "h"},  // 1 2 5
    {21, "o"},  // 1 3 5
    {22, "!"},  // 2 3 5
    {23, "r"},  // 1 2 3 5
    {25, "d"},  // 1 4 5
    {26, "j"},  // 2 4 5
    {27, "g"},  // 1 2 4 5
    {28, "|"},  // 3 4 5
    {29, "n"},  // 1 3 4 5
    {30, "t"},  // 2 3 4 5
    {31, "q"},  // 1 2 3 4 5
    {32, "C"},  // 6: capital indicator
    {36, "-"},  // 3 6
    {37, "u"},  // 1 3 6
    {38, "D"},  // 2 3 6: open quote
    {39, "v"},  // 1 2 3 6
    {45, "x"},  // 1 3 4 6
    {48, "B"},  // 5 6: letter indicator
    {50, "."},  // 2 5 6
    {52, "E"},  // 3 5 6: close quote
    {53, "z"},  // 1 3 5 6
    {54, "("},  // 2 3 5 6
    {58, "w"},  // 2 4 5 6
    {60, "A"},  // 3 4 5 6: number indicator
    {61, "y"},  // 1 3 4 5 6
};

struct Indicator {
  char codeLetter;
  std::string_view caption;
  std::string_view promptKey;
};

// The indicator code letters, with the caption shown and the prompt spoken for each.
constexpr Indicator kIndicators[] = {
    {'A', "<N>", "br_60"},  // number mode
    {'B', "<L>", "br_48"},  // letter mode
    {'C', "<C>", "br_32"},  // capital letter follows
    {'D', "\"", "br_38"},   // open quote
    {'E', "\"", "br_52"},   // close quote
};

const Indicator* indicatorOf(std::string_view text) {
  if (text.size() != 1) return nullptr;
  for (const Indicator& indicator : kIndicators)
    if (indicator.codeLetter == text[0]) return &indicator;
  return nullptr;
}

}  // namespace

void BrailleTable::build() {
  texts_.fill(std::string_view{});
  for (const CellText& entry : kCellTexts)
    texts_[static_cast<std::size_t>(entry.cell)] = entry.text;
}

std::string_view BrailleTable::text(int cell) const {
  if (cell < 0 || cell >= kCells) return {};
  return texts_[static_cast<std::size_t>(cell)];
}

int BrailleTable::cellOf(std::string_view text) const {
  if (text.empty()) return 0;
  for (int cell = kCells - 1; cell >= 1; --cell)
    if (texts_[static_cast<std::size_t>(cell)] == text) return cell;
  return 0;
}

int BrailleTable::textCellCount() const {
  int count = 0;
  for (std::string_view t : texts_)
    if (!t.empty()) ++count;
  return count;
}

std::string BrailleTable::displayText(std::string_view text) {
  if (const Indicator* indicator = indicatorOf(text)) return std::string(indicator->caption);
  std::string shown(text);
  // Plain ASCII upper-casing: the texts are single-byte and only a..z have capitals here.
  for (char& c : shown)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  return shown;
}

std::string BrailleTable::promptKey(std::string_view text) {
  if (const Indicator* indicator = indicatorOf(text)) return std::string(indicator->promptKey);
  if (text.empty()) return {};
  return "a_" + std::to_string(static_cast<unsigned char>(text[0]));
}

}  // namespace tavrin
