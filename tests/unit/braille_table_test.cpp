#include "core/braille_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavrin {
namespace {

BrailleTable built() {
  BrailleTable table;
  table.build();
  return table;
}

TEST(BrailleTableTest, TextOfACell) {
  struct Case {
    int cell;
    std::string_view text;
  };
  const Case cases[] = {
      {7, "l"},  {58, "w"}, {8, ""},  {0, ""},  {1, "a"},   {28, "|"},
      {60, "A"}, {63, ""},  {64, ""}, {-1, ""}, {1000, ""},
  };
  const BrailleTable table = built();
  for (const Case& c : cases) EXPECT_EQ(table.text(c.cell), c.text) << c.cell;
}

TEST(BrailleTableTest, CellOfAText) {
  struct Case {
    std::string_view text;
    int cell;
  };
  const Case cases[] = {
      {"A", 60}, {"a", 1},  {"D", 38}, {"d", 25}, {"?", 0},  {" ", 0}, {"", 0},
      {"B", 48}, {"C", 32}, {"E", 52}, {"|", 28}, {"(", 54}, {"F", 0}, {"ab", 0},
  };
  const BrailleTable table = built();
  for (const Case& c : cases) EXPECT_EQ(table.cellOf(c.text), c.cell) << '"' << c.text << '"';
}

TEST(BrailleTableTest, FortyOneCellsHaveDistinctSingleCharacterTexts) {
  const BrailleTable table = built();
  EXPECT_EQ(table.textCellCount(), 41);
  std::set<std::string_view> seen;
  for (int cell = 1; cell < BrailleTable::kCells; ++cell) {
    const std::string_view text = table.text(cell);
    if (text.empty()) continue;
    EXPECT_EQ(text.size(), 1u) << cell;
    EXPECT_TRUE(seen.insert(text).second) << cell;
    EXPECT_EQ(table.cellOf(text), cell);
  }
}

TEST(BrailleTableTest, EmptyCells) {
  const std::set<int> empty = {0,  8,  16, 20, 24, 33, 34, 35, 40, 41, 42, 43,
                               44, 46, 47, 49, 51, 55, 56, 57, 59, 62, 63};
  const BrailleTable table = built();
  for (int cell = 0; cell < BrailleTable::kCells; ++cell)
    EXPECT_EQ(table.text(cell).empty(), empty.count(cell) == 1) << cell;
}

// Grade 1 letters are built from a to j: k to t add dot 3, u v x y z add dots 3 and 6, and w is
// j with dot 6.
TEST(BrailleTableTest, LettersFollowTheDecades) {
  const BrailleTable table = built();
  auto cell = [&](char c) { return table.cellOf(std::string(1, c)); };
  for (int i = 0; i < 10; ++i) {
    const char first = static_cast<char>('a' + i);
    EXPECT_NE(cell(first), 0) << first;
    EXPECT_EQ(cell(first) & ~(1 | 2 | 8 | 16), 0) << first;  // dots 1, 2, 4 and 5 only
    EXPECT_EQ(cell(static_cast<char>('k' + i)), cell(first) + 4) << first;
  }
  const std::string third = "uvxyz";
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(cell(third[static_cast<std::size_t>(i)]), cell(static_cast<char>('a' + i)) + 36)
        << third[static_cast<std::size_t>(i)];
  EXPECT_EQ(cell('w'), cell('j') + 32);
}

TEST(BrailleTableTest, DisplayText) {
  struct Case {
    std::string_view text;
    std::string shown;
  };
  const Case cases[] = {
      {"B", "<L>"}, {"e", "E"}, {"E", "\""}, {"A", "<N>"}, {"C", "<C>"}, {"D", "\""},
      {",", ","},   {"|", "|"}, {"a", "A"},  {"", ""},     {"ab", "AB"}, {"AB", "AB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrailleTable::displayText(c.text), c.shown) << '"' << c.text << '"';
}

TEST(BrailleTableTest, PromptKey) {
  struct Case {
    std::string_view text;
    std::string key;
  };
  const Case cases[] = {
      {"E", "br_52"}, {"e", "a_101"}, {"|", "a_124"},    {"A", "br_60"},
      {"B", "br_48"}, {"C", "br_32"}, {"D", "br_38"},    {"a", "a_97"},
      {"!", "a_33"},  {"ab", "a_97"}, {"\xA3", "a_163"},  // first byte, unsigned
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrailleTable::promptKey(c.text), c.key) << '"' << c.text << '"';
}

// The indicator prompt keys name the indicator's own cell.
TEST(BrailleTableTest, IndicatorPromptKeysNameTheirCells) {
  const BrailleTable table = built();
  for (std::string_view letter : {"A", "B", "C", "D", "E"})
    EXPECT_EQ(BrailleTable::promptKey(letter), "br_" + std::to_string(table.cellOf(letter)));
}

TEST(BrailleTableTest, EmptyBeforeBuild) {
  const BrailleTable table;
  EXPECT_EQ(table.textCellCount(), 0);
  EXPECT_EQ(table.text(1), "");
  EXPECT_EQ(table.cellOf("a"), 0);
}

}  // namespace
}  // namespace tavrin
