#pragma once
// The Grade 1 Braille table: the text each six-dot cell stands for, and the lookups between
// cells and texts that chord entry, the Braille lessons, drill selection, hesitation prompts and
// the Braille remedial analysis share.
//
// A cell code is 6 bits: dot n is bit n - 1 (dot 1 = 1 ... dot 6 = 32), so codes run 1..63 and
// 0 is the empty cell. Dots 1 2 3 are the left column top to bottom, 4 5 6 the right column.
// Every text is a single character or empty: a lower-case letter, a punctuation character, or
// one of the upper-case code letters "A".."E" that stand for the five indicator cells (a chord
// never produces an upper-case letter, so they cannot be confused with letters):
//   "A" cell 60 number indicator, "B" 48 letter indicator, "C" 32 capital indicator,
//   "D" 38 open quote, "E" 52 close quote.
#include <array>
#include <string>
#include <string_view>

namespace tavrin {

class BrailleTable {
 public:
  static constexpr int kCells = 64;

  // Stores the Grade 1 text of every cell; cells without one get the empty text.
  void build();

  // The text of a cell; "" for empty cells and for codes outside 0..63.
  std::string_view text(int cell) const;
  // The highest cell 1..63 whose text equals `text` exactly (case counts); 0 when none has, and
  // 0 for the empty text.
  int cellOf(std::string_view text) const;
  // Number of cells that have a text (41 once built).
  int textCellCount() const;

  // What the large cell label shows: the indicator caption for a code letter ("<N>", "<L>",
  // "<C>", and a double quote for both quotes), otherwise the text in upper case.
  static std::string displayText(std::string_view text);
  // The prompt key spoken for a text: "br_<cell>" for a code letter, otherwise "a_" followed by
  // the decimal code of the first character (taken as unsigned). The empty text has no prompt
  // key ("").
  static std::string promptKey(std::string_view text);

 private:
  std::array<std::string_view, kCells> texts_{};
};

}  // namespace tavrin
