#pragma once
// Lists of a class's own: plain UTF-8 text files a teacher writes, one item a line. A file's
// extension tells its kind: ".words" (the word exams of sections 1 and 4), ".sentences" (the
// sentence exam of section 2) and ".spelling" (the spelling tests; "word | wrong | wrong").
// A first line "title: ..." names the list (else the file name does); "#" at the start of a
// line, or after a blank, starts a comment.
//
// Every line the tutor cannot use is left out and named with its line number, so a teacher can
// mend the file; a list left with too few items is not used at all. Items are held as the
// tutor's own single-byte text (Latin-1), ready for the exams and tests.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

enum class ListKind { kWords, kSentences, kSpelling };
inline constexpr ListKind kListKinds[] = {ListKind::kWords, ListKind::kSentences,
                                          ListKind::kSpelling};

// "words", "sentences", "spelling": the file extension without its dot, and the name of the
// kind in settings files.
std::string_view listKindName(ListKind kind);
// "Words", "Sentences", "Spelling": the kind as the settings screen names its row.
std::string_view listKindCaption(ListKind kind);
// The kind a file name's extension gives (any letter case); nothing for other files.
std::optional<ListKind> listKindOfFile(std::string_view fileName);

// Limits on what a list may hold.
inline constexpr std::size_t kMaxListFileBytes = 1 << 20;
inline constexpr std::size_t kMaxListItems = 5000;
inline constexpr std::size_t kMaxTitleCharacters = 60;
inline constexpr std::size_t kMaxWordLetters = 15;      // shown whole in the exam's big print
inline constexpr std::size_t kMaxSpellingLetters = 20;  // what the straight test can type
inline constexpr std::size_t kMaxSentenceCharacters = 100;
// A run needs at least this many items: a word exam never asks the same word twice in a row,
// and a spelling test asks ten different words.
std::size_t fewestItems(ListKind kind);

// A line the tutor leaves out, or a whole-list problem (line 0).
struct ListProblem {
  int line = 0;
  std::string text;  // UTF-8, for the teacher
};

struct TeacherList {
  ListKind kind = ListKind::kWords;
  std::string fileName;    // as found (UTF-8); names the list in the settings
  std::string title;       // UTF-8
  std::string shownTitle;  // the title as the tutor shows and says it (Latin-1)
  // Words: lower-case letters. Sentences: as written, blanks made single. Spelling: the right
  // spelling, case kept.
  std::vector<std::string> items;
  // Spelling only, one entry per item: the wrong spellings the tests may show (at least one).
  std::vector<std::vector<std::string>> misspellings;
  // Spelling only, one entry per item: true when the wrong spellings were made by the tutor.
  std::vector<bool> madeMisspellings;
  std::vector<int> itemLines;  // the line of each item
  std::vector<ListProblem> problems;
  // False when the list cannot be used at all (too few items, not text, too large).
  bool usable = false;
};

// Whether a character (Latin-1) can be typed in the sentence exam on the learner's keyboard.
using CanTypeCharacter = std::function<bool(unsigned char)>;

// Reads a list file's bytes. `canType` decides the sentences' characters (words and spellings
// are letters A to Z on every keyboard).
TeacherList readTeacherList(ListKind kind, std::string_view fileName, std::string_view bytes,
                            const CanTypeCharacter& canType);

// Up to three plausible wrong spellings of a word (letters only), none equal to the word or to
// anything in `avoid` (ignoring case); the word's first letter keeps its case. The kinds teachers
// see most, in this order: a swapped ending (-able/-ible, -ance/-ence, -ant/-ent, -ary/-ery,
// -re/-er, -ise/-ize, -ful/-full), ie and ei swapped, a double letter made single, a single
// consonant doubled, a vowel in the middle changed, a silent h dropped, two middle letters
// swapped.
std::vector<std::string> plausibleMisspellings(std::string_view word,
                                               const std::vector<std::string>& avoid = {});

// UTF-8 to the tutor's Latin-1; nothing when the text is not UTF-8 or holds a character beyond
// Latin-1. Typographic quotes and dashes become the keyboard's own (’ to ', “ to ", – to -) and
// an ellipsis three full stops.
std::optional<std::string> tutorTextFromUtf8(std::string_view utf8);
// UTF-8 as the tutor shows and says it: Latin-1, a character beyond it becoming "?".
std::string shownTutorText(std::string_view utf8);
// Whether the bytes are UTF-8 (no NUL, no overlong forms, no surrogates).
bool isUtf8(std::string_view bytes);

}  // namespace tavrin
