#pragma once
// The spelling test lists: pairs of a correct spelling and a misspelling (right or wrong and
// multiple choice tests) and the words of the straight spelling test, loaded once from the
// built-in SPELL1 and SPELL2 texts.
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

struct SpellPair {
  std::string correct;
  std::string misspelt;  // a wrong spelling of it (a class's list may give more, by row)
};

// Rows 1 to the number of pairs; row 0 is unused. The built-in list has rows 1 to 248.
struct SpellPairs : std::vector<SpellPair> {
  SpellPairs() : std::vector<SpellPair>(249) {}
};

// Makes the table rows 0 to 248 and clears it, then for each CR LF line k = 0 to 247 that holds a
// TAB after its first character, row k + 1 becomes the text before the first TAB and the text after
// it. Other lines (such as the 26, 0, 0 bytes after the last CR LF of the shipped list) leave their
// row empty; lines from k = 248 on are ignored. Case is kept as stored ("February").
void loadSpellPairs(std::string_view bytes, SpellPairs& pairs);

// The words of the straight spelling test, lower-cased (ASCII letters only) and split at CR LF.
// Only words are returned: the empty piece after the final CR LF is dropped, so word n of the
// test (1 to 562) is element n - 1 and size() is the number of words. Empty lines in the middle
// are kept as they are.
std::vector<std::string> loadSpellWords(std::string_view bytes);

}  // namespace tavrin
