#pragma once
// The exam texts: the word list of the word exams and the proverb table of the proverb exam,
// loaded once from the built-in WORDS and PROVERBS texts.
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The pieces of `bytes` split at every CR LF, in order, including the piece after the last
// CR LF. The shipped list therefore has one element more than it has words: elements 0 to 237
// are the words and element 238 holds the single NUL byte the resource ends with. An empty
// input gives one empty piece.
std::vector<std::string> loadWordList(std::string_view bytes);

struct ProverbRow {
  std::string text;  // the proverb
};

// Row 0 is never filled. The built-in table has rows 0 to 124; a class's own list has a row for
// each sentence.
struct ProverbTable : std::vector<ProverbRow> {
  ProverbTable() : std::vector<ProverbRow>(125) {}
};

// Makes the table rows 0 to 124 and clears it, then stores piece i of `bytes` (split at CR LF, as
// above) as the text of row i + 1. With the shipped resource rows 1 to 121 hold the proverbs, row
// 122 is empty and row 123 holds the NUL remnant. Pieces that would land beyond row 124 are not
// supported and are dropped.
void loadProverbs(std::string_view bytes, ProverbTable& table);

}  // namespace tavrin
