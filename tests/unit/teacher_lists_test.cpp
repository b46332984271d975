// Lists of the class's own as a teacher writes them: what the tutor takes, what it leaves out
// and says so by line, and the wrong spellings it makes where a line gives none.
#include "core/teacher_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cli/list_check.h"
#include "core/key_catalogue.h"
#include "core/list_library.h"
#include "platform/settings_files.h"
#include "temp_folder.h"

namespace tavrin {
namespace {

KeyCatalogue catalogue(KeyboardLayout layout) {
  KeyCatalogue k;
  k.build(layout);
  return k;
}

TeacherList read(ListKind kind, std::string_view bytes,
                 KeyboardLayout layout = KeyboardLayout::kUnitedKingdom) {
  static const KeyCatalogue uk = catalogue(KeyboardLayout::kUnitedKingdom);
  static const KeyCatalogue us = catalogue(KeyboardLayout::kUnitedStates);
  const KeyCatalogue& keys = layout == KeyboardLayout::kUnitedKingdom ? uk : us;
  return readTeacherList(kind, "year3-spring." + std::string(listKindName(kind)), bytes,
                         [&keys](unsigned char c) { return canTypeInSentenceExam(keys, c); });
}

// "line: text" of every problem, for a compact comparison.
std::vector<std::string> problems(const TeacherList& l) {
  std::vector<std::string> out;
  for (const ListProblem& p : l.problems) out.push_back(std::to_string(p.line) + ": " + p.text);
  return out;
}

TEST(TeacherList, WordsKeepTheUsableLinesAndNameEachOneLeftOut) {
  const TeacherList l = read(ListKind::kWords,
                             "# Spring words for 3B\n"
                             "title: Year 3 spring\n"
                             "\n"
                             "Apple\n"
                             "banana   # the long one\r\n"
                             "café\n"
                             "ice cream\n"
                             "x\n"
                             "extraordinarily\n"
                             "uncharacteristic\n"
                             "apple\n"
                             "cat\rdog\n"
                             "r2d2\n"
                             "\xff\xfeoops\n"
                             "zebra\n");
  EXPECT_EQ(l.title, "Year 3 spring");
  EXPECT_TRUE(l.usable);
  EXPECT_EQ(l.items, (std::vector<std::string>{"apple", "banana", "extraordinarily", "cat", "dog",
                                               "zebra"}));
  EXPECT_EQ(l.itemLines, (std::vector<int>{4, 5, 9, 12, 13, 16}));
  EXPECT_EQ(problems(l), (std::vector<std::string>{
                             "6: \"é\" cannot be typed here: only the letters A to Z can",
                             "7: more than one word: give one word a line",
                             "8: too short: a word has at least 2 letters",
                             "10: too long: a word has at most 15 letters",
                             "11: this word is in the list already",
                             "14: \"2\" cannot be typed here: only the letters A to Z can",
                             "15: not UTF-8 text (save the file as UTF-8)",
                         }));
}

TEST(TeacherList, AListThatCannotServeARunIsNotUsedAndSaysWhy) {
  struct Case {
    ListKind kind;
    std::string bytes;
    std::string why;
  } cases[] = {
      {ListKind::kWords, "one\ntwo\nthree\nfour\n",
       "0: only 4 words can be used; a list needs at least 5"},
      {ListKind::kSpelling, "alpha\nbravo\ncharlie\n",
       "0: only 3 spelling words can be used; a list needs at least 10"},
      {ListKind::kSentences, "", "0: only 0 sentences can be used; a list needs at least 3"},
      {ListKind::kWords,
       std::string("\xff\xfe"
                   "a\0p\0p\0l\0e\0",
                   12),
       "0: the file is not UTF-8 text (save it as UTF-8)"},
      {ListKind::kWords, std::string(kMaxListFileBytes + 1, 'a'),
       "0: the file is larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    const TeacherList l = read(c.kind, c.bytes);
    EXPECT_FALSE(l.usable) << c.why;
    EXPECT_EQ(problems(l).front(), c.why);
    EXPECT_EQ(l.title, "year3-spring") << "no title: the file's name";
  }
}

TEST(TeacherList, SentencesAreAskedAsTheLearnersKeyboardTypesThem) {
  const std::string text =
      "title: Proverbs of the week\n"
      "Don\xE2\x80\x99t count your chickens   before\tthey hatch.\n"
      "It costs \xC2\xA3"
      "5, said Tom.\n"
      "Caf\xC3\xA9 au lait is hot.\n"
      "A stitch in time saves nine.\n"
      "A stitch in time saves nine.\n" +
      std::string(101, 'a') + "\n" + "Look before you leap.\n";
  const TeacherList uk = read(ListKind::kSentences, text);
  EXPECT_EQ(uk.items,
            (std::vector<std::string>{"Don't count your chickens before they hatch.",
                                      "It costs \xA3"
                                      "5, said Tom.",
                                      "A stitch in time saves nine.", "Look before you leap."}));
  EXPECT_EQ(problems(uk), (std::vector<std::string>{
                              "4: \"é\" cannot be typed on this keyboard",
                              "6: this sentence is in the list already",
                              "7: too long: a sentence has at most 100 characters",
                          }));
  // A United States keyboard has no pound sign.
  const TeacherList us = read(ListKind::kSentences, text, KeyboardLayout::kUnitedStates);
  EXPECT_EQ(us.items.size(), 3u);
  EXPECT_EQ(problems(us).front(), "3: \"£\" cannot be typed on this keyboard");
}

TEST(TeacherList, SpellingLinesTakeTheTeachersWrongSpellingsOrGetMadeOnes) {
  std::string text =
      "title: Week 5\n"
      "receive | recieve | receeve\n"
      "February|Febuary\n"
      "weird | weird | wierd | w1erd\n"
      "necessary\n"
      "| nothing\n"
      "don't\n";
  for (const char* w : {"because", "friend", "island", "people", "rhythm", "separate", "yacht"})
    text += std::string(w) + "\n";
  const TeacherList l = read(ListKind::kSpelling, text);
  ASSERT_TRUE(l.usable);
  EXPECT_EQ(l.title, "Week 5");
  EXPECT_EQ(l.items.front(), "receive");
  EXPECT_EQ(l.misspellings[0], (std::vector<std::string>{"recieve", "receeve"}));
  EXPECT_EQ(l.items[1], "February") << "a capital stays";
  EXPECT_EQ(l.misspellings[2], (std::vector<std::string>{"wierd"}));
  EXPECT_FALSE(l.madeMisspellings[0]);
  EXPECT_TRUE(l.madeMisspellings[3]);
  EXPECT_EQ(problems(l),
            (std::vector<std::string>{
                "4: the wrong spelling \"weird\" is the word itself",
                "4: the wrong spelling \"w1erd\" is left out: \"1\" cannot be typed here: only the "
                "letters A to Z can",
                "6: there is no word before the |",
                "7: \"'\" cannot be typed here: only the letters A to Z can",
            }));
  // Every word of the list has a wrong spelling, none of them the word or another word.
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    ASSERT_FALSE(l.misspellings[i].empty()) << l.items[i];
    for (const std::string& m : l.misspellings[i])
      EXPECT_EQ(std::find(l.items.begin(), l.items.end(), m), l.items.end()) << m;
  }
}

TEST(TeacherList, MadeMisspellingsAreOfTheKindsTeachersSee) {
  struct Case {
    const char* word;
    const char* oneOfThem;
  } cases[] = {
      {"necessary", "necessery"},    {"achieve", "acheive"},
      {"accommodate", "accomodate"}, {"centre", "center"},
      {"visible", "visable"},        {"independent", "independant"},
      {"February", "Februery"},      {"rhythm", "rythm"},
      {"abroad", "abbroad"},         {"at", "ta"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> made = plausibleMisspellings(c.word);
    EXPECT_LE(made.size(), 3u);
    EXPECT_NE(std::find(made.begin(), made.end(), c.oneOfThem), made.end())
        << c.word << " gave " << ::testing::PrintToString(made);
    for (const std::string& m : made) {
      EXPECT_NE(m, c.word);
      EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](char ch) { return std::isalpha(ch); }));
    }
  }
  // What the list holds already is never made.
  const std::vector<std::string> apart = plausibleMisspellings("angel", {"angle", "angle"});
  EXPECT_EQ(std::find(apart.begin(), apart.end(), "angle"), apart.end());
}

TEST(TeacherList, ChosenListsTravelInBothSettingsFiles) {
  Settings s;
  s.spellingList = "week5.spelling";
  s.wordsList = "Année 3.words";
  Settings portable, user;
  readPortableSettings(formatPortableSettings(s), portable);
  readUserSettings(formatUserSettings("[ZQ2]\nWords=old.words\nSentences=gone.sentences\n", s),
                   user);
  for (const Settings& back : {portable, user}) {
    EXPECT_EQ(back.spellingList, "week5.spelling");
    EXPECT_EQ(back.wordsList, "Année 3.words");
    EXPECT_EQ(back.sentencesList, "") << "back to the built-in list";
  }
  // Without a list chosen the portable file stays the three lines it always was.
  EXPECT_EQ(formatPortableSettings(Settings{}), "Keyclick\tOn\r\nVoice\t0\r\nSpeed\t2\r\n");
}

TEST(CheckList, NamesEveryLineLeftOutForTheTeacher) {
  testing::TempFolder folder;
  const std::string path = folder / "week5.sentences";
  std::ofstream(path) << "title: Week 5\nIt costs \xC2\xA3"
                         "5.\nSee you soon.\nBe kind.\n"
                         "Na\xC3\xAFve art.\n";
  std::ostringstream out, err;
  EXPECT_EQ(checkLists({path}, out, err), 1);
  EXPECT_EQ(out.str(), path +
                           ": \"Week 5\", 3 sentences (2 on a United States keyboard)\n"
                           "  line 5: \"ï\" cannot be typed on this keyboard\n"
                           "  line 2: \"£\" cannot be typed on this keyboard (on a United States "
                           "keyboard)\n"
                           "  the list: only 2 sentences can be used; a list needs at least 3 (on "
                           "a United States keyboard)\n"
                           "  this list cannot be used on a United States keyboard; the built-in "
                           "list is used instead\n");
  std::ostringstream out2;
  EXPECT_EQ(checkLists({folder / "notes.txt"}, out2, err), 2);
}

}  // namespace
}  // namespace tavrin
