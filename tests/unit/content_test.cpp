// The built-in content (prompt catalogue, word, proverb and spelling lists, sound effects) and
// the loaders that read it. The real files are read from the source tree so that what ships is
// what is tested.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/spelling_lists.h"
#include "core/word_lists.h"
#include "voice/prompt_catalogue.h"

#ifndef TAVRIN_SOURCE_DIR
#error "TAVRIN_SOURCE_DIR must name the source tree"
#endif

namespace tavrin {
namespace {

const std::filesystem::path kSourceDir{TAVRIN_SOURCE_DIR};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string content(std::string_view name) {
  return readFile(kSourceDir / "src" / "content" / std::string(name));
}

// Pieces between CR LF pairs, the piece after the last one included.
std::vector<std::string> splitCrLf(std::string_view bytes) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(bytes.substr(start));
      return pieces;
    }
    pieces.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const PromptCatalogue& shippedCatalogue() {
  static const PromptCatalogue catalogue = [] {
    PromptCatalogue c;
    c.load(content("SPEECH.txt"));
    return c;
  }();
  return catalogue;
}

// ---------------------------------------------------------------------------------------------
// SPEECH: the shipped resource

// Every key the catalogue must hold, built from the families and the fixed rows.
std::set<std::string> expectedSpeechKeys() {
  std::set<std::string> keys;
  auto add = [&](const std::string& k) { keys.insert(k); };
  for (int n = 0; n <= 104; ++n) add(std::to_string(n));
  for (int n = 200; n <= 900; n += 100) add(std::to_string(n));
  for (int n = 1000; n <= 9000; n += 1000) add(std::to_string(n));
  for (int n = 100; n <= 900; n += 100) add(std::to_string(n) + "and");
  for (int n = 1000; n <= 9000; n += 1000) add(std::to_string(n) + "and");
  for (int c : {8, 9, 13, 32}) add("a_" + std::to_string(c));
  for (int c = 33; c <= 126; ++c) add("a_" + std::to_string(c));
  for (int n = 1; n <= 63; ++n) add("b_" + std::to_string(n));
  for (int c : {32, 38, 48, 52, 54, 60}) add("br_" + std::to_string(c));
  for (char c = 'a'; c <= 'z'; ++c) add(std::string("capital") + c);
  auto addK = [&](int code) { add("k" + std::to_string(code)); };
  auto addKs = [&](int code) {
    addK(code);
    add("k" + std::to_string(code) + "s");
  };
  for (int c : {8, 9, 13, 17, 18, 19, 20, 27, 32, 44, 45, 46, 91, 92, 93, 144, 145, 240, 241, 244})
    addK(c);
  addKs(16);
  for (int c = 33; c <= 40; ++c) addK(c);
  for (int c = 48; c <= 57; ++c) addKs(c);
  for (int c = 65; c <= 90; ++c) addK(c);
  for (int c = 96; c <= 107; ++c) addK(c);
  for (int c = 109; c <= 123; ++c) addK(c);
  for (int c = 186; c <= 192; ++c) addKs(c);
  for (int c = 219; c <= 223; ++c) addKs(c);
  for (const char* name :
       {"alt",         "app",      "caps",       "ctrl",        "cursordown", "cursorleft",
        "cursorright", "cursorup", "delete",     "end",         "enter",      "esc",
        "shift",       "tab",      "home",       "insert",      "numlock",    "pause",
        "pgdn",        "pgup",     "pound",      "printscreen", "ralt",       "rctrl",
        "rshift",      "rwin",     "scrolllock", "space",       "win"})
    add(std::string("k_") + name);
  for (int n = 1; n <= 12; ++n) add("k_f" + std::to_string(n));
  for (int n = 1; n <= 7; ++n) add("e_" + std::to_string(n));
  for (int n = 1; n <= 10; ++n) add("q" + std::to_string(n));
  for (int n = 1; n <= 10; ++n) add("remedyd" + std::to_string(n));
  for (int n = 1; n <= 5; ++n) add("section" + std::to_string(n));
  // The best speed yet of a run, by part: exercise, test, exam, remedial.
  for (int part = 2; part <= 5; ++part) add("bestyet" + std::to_string(part));
  // After a score: the section's target reached; results that cannot be kept.
  add("target");
  add("notkept");
  for (const char* h :
       {"0",  "01", "10", "11", "12", "13", "14", "15", "20", "21", "22", "23", "24", "25",
        "30", "31", "32", "33", "40", "41", "42", "43", "44", "45", "50", "51", "52", "53"})
    add(std::string("help") + h);
  for (const char* k : {"accuracy",      "again",       "am",           "and",        "approx",
                        "bar0",          "bar1",        "based",        "bottom",     "braille1",
                        "braille2",      "capital",     "caps_off",     "caps_on",    "ch1",
                        "ch2",           "cls",         "correct-old1", "correct",    "c_",
                        "c_all",         "c_all_e",     "c_all_l",      "dreadful",   "endofexam",
                        "endofexercise", "endofremedy", "endoftest",    "esc",        "exam1",
                        "exam2",         "exam2min",    "exam3min",     "exam4",      "exam4min",
                        "exam5min",      "exer2min",    "exer3min",     "exer4min",   "exer5min",
                        "exercise1",     "exercise2",   "exercise3",    "exercise4",  "exercises",
                        "exit",          "f1",          "f12",          "function",   "goodbye",
                        "grade1",        "grade2",      "home",         "impressive", "index",
                        "intro",         "left",        "lesson1",      "lesson2",    "lesson3",
                        "lesson4",       "lesson5",     "little",       "menu",       "middle",
                        "notdefined",    "null",        "number",       "numeric",    "num_off",
                        "num_on",        "ouch",        "outof",        "overall",    "passed",
                        "paused",        "percent",     "poor",         "pprompt",    "ppromptb",
                        "practice1",     "practice2",   "practice3",    "practice4",  "press",
                        "proverbs",      "question",    "quit",         "rem",        "remedy1",
                        "remedya",       "remedyb",     "remedyb1",     "remedyc",    "remedyd",
                        "remedyover",    "remfirst",    "remlast",      "remnext",    "resumed",
                        "return",        "right",       "ring",         "score1",     "score2",
                        "shift",         "speed",       "spell1",       "spell2",     "spell3",
                        "spellmenu",     "spellover",   "spellprompt",  "test1",      "test2",
                        "test2min",      "test3",       "test3min",     "test4",      "test4min",
                        "test5min",      "thumbs",      "top",          "wakey",      "welcome",
                        "wpm",           "wrong",       "youhave",      "youscored",  "saveerror"})
    add(k);
  return keys;
}

TEST(SpeechResource, HasTheShippedShapeLineByLine) {
  const std::string bytes = content("SPEECH.txt");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line ends in CR LF too";

  std::vector<std::string> lines = splitCrLf(bytes);
  ASSERT_EQ(lines.back(), "") << "nothing after the last CR LF";
  lines.pop_back();
  EXPECT_EQ(lines.size(), 758u);

  int rows = 0;
  int blanks = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    for (char c : line) {
      const auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(c == '\t' || (u >= 32 && u < 127)) << "plain 7-bit text, byte " << int{u};
      EXPECT_NE(c, '"');
      EXPECT_NE(c, '<');
    }
    if (line.empty()) {
      ++blanks;
      continue;
    }
    ASSERT_NE(line.find('\t'), std::string::npos) << "a line is either blank or a row";
    ++rows;
    const std::string key = line.substr(0, line.find('\t'));
    const bool mayHaveTrailingField = key == "8000.wav" || key == "capital.wav";
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), mayHaveTrailingField ? 2 : 1);
  }
  EXPECT_EQ(rows, 697);
  EXPECT_EQ(blanks, 61);
  EXPECT_FALSE(lines.front().empty());
  EXPECT_FALSE(lines.back().empty());
}

TEST(SpeechResource, KeysAreSortedUniqueAndExactlyTheExpectedSet) {
  const PromptCatalogue& catalogue = shippedCatalogue();
  ASSERT_EQ(catalogue.rowCount(), 697);

  std::set<std::string> found;
  std::string previous;
  for (int slot = 1; slot <= catalogue.rowCount(); ++slot) {
    const std::string key(catalogue.keyAt(slot));
    ASSERT_GT(key.size(), 4u);
    EXPECT_EQ(key.substr(key.size() - 4), ".wav") << key;
    for (char c : key) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << key;
    // Upper-cased whole keys compared byte by byte, strictly rising: sorted and no key twice.
    if (slot > 1) {
      EXPECT_LT(upper(previous), upper(key)) << previous << " then " << key;
    }
    previous = key;
    found.insert(key.substr(0, key.size() - 4));
  }

  const std::set<std::string> expected = expectedSpeechKeys();
  ASSERT_EQ(expected.size(), 697u);
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                      std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << "missing, first: " << (missing.empty() ? "" : missing[0]);
  EXPECT_TRUE(extra.empty()) << "unexpected, first: " << (extra.empty() ? "" : extra[0]);
}

TEST(SpeechResource, SortPutsTheTrickyNeighboursInByteOrder) {
  const PromptCatalogue& catalogue = shippedCatalogue();
  auto slotOf = [&](std::string_view key) {
    for (int slot = 1; slot <= catalogue.rowCount(); ++slot)
      if (catalogue.keyAt(slot) == key) return slot;
    return -1;
  };
  const std::pair<const char*, const char*> before[] = {
      {"correct-old1.wav", "correct.wav"},  // '-' sorts before '.'
      {"correct.wav", "c_.wav"},            // '_' sorts after the letters
      {"number.wav", "num_off.wav"},
      {"f1.wav", "f12.wav"},
      {"k16.wav", "k16s.wav"},
      {"k9.wav", "k_alt.wav"},
      {"9000and.wav", "a_100.wav"},
  };
  for (const auto& [first, second] : before) {
    SCOPED_TRACE(std::string(first) + " / " + second);
    ASSERT_GT(slotOf(first), 0);
    ASSERT_GT(slotOf(second), 0);
    EXPECT_LT(slotOf(first), slotOf(second));
  }
}

TEST(SpeechResource, FamiliesSpeakWhatTheirRuleSays) {
  const PromptCatalogue& c = shippedCatalogue();
  for (int n = 0; n <= 104; ++n) EXPECT_EQ(c.lookup(std::to_string(n)), std::to_string(n));
  for (int n = 100; n <= 9000; n += (n < 900 ? 100 : n == 900 ? 100 : 1000)) {
    EXPECT_EQ(c.lookup(std::to_string(n)), std::to_string(n));
    EXPECT_EQ(c.lookup(std::to_string(n) + "and"), std::to_string(n) + " and");
  }
  for (int code = 'a'; code <= 'z'; ++code) {
    const std::string letter(1, static_cast<char>(code - 32));
    EXPECT_EQ(c.lookup("a_" + std::to_string(code)), letter);
    EXPECT_EQ(c.lookup("a_" + std::to_string(code - 32)), "Capital " + letter);
    EXPECT_EQ(c.lookup(std::string("capital") + static_cast<char>(code)), "Capital " + letter);
    EXPECT_EQ(c.lookup("k" + std::to_string(code - 32)), letter);
  }
  for (int d = 0; d <= 9; ++d) {
    EXPECT_EQ(c.lookup("a_" + std::to_string(48 + d)), std::to_string(d));
    EXPECT_EQ(c.lookup("k" + std::to_string(48 + d)), std::to_string(d));
    EXPECT_EQ(c.lookup("k" + std::to_string(96 + d)), std::to_string(d));
  }
  for (int cell = 1; cell <= 63; ++cell) {
    std::string dots;
    for (int dot = 1; dot <= 6; ++dot) {
      if (cell >> (dot - 1) & 1) dots += (dots.empty() ? "" : " ") + std::to_string(dot);
    }
    EXPECT_EQ(c.lookup("b_" + std::to_string(cell)), dots);
  }
  for (int n = 1; n <= 12; ++n) {
    const std::string name = "Function key F " + std::to_string(n);
    EXPECT_EQ(c.lookup("k" + std::to_string(111 + n)), name);
    EXPECT_EQ(c.lookup("k_f" + std::to_string(n)), name);
  }
  for (int n = 1; n <= 7; ++n)
    EXPECT_EQ(c.lookup("e_" + std::to_string(n)), "Exercise " + std::to_string(n));
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(c.lookup("q" + std::to_string(n)), "Question " + std::to_string(n));
  EXPECT_EQ(c.lookup("remedyd1"), "Ok, I've got a remedial exercise for you.");
  for (int n = 2; n <= 10; ++n) {
    EXPECT_EQ(c.lookup("remedyd" + std::to_string(n)),
              "Ok, I've got " + std::to_string(n) + " remedial exercises for you.");
  }
}

TEST(SpeechResource, FixedRowsSayExactlyTheirText) {
  const PromptCatalogue& c = shippedCatalogue();
  const std::pair<const char*, const char*> rows[] = {
      {"a_100", "D"},
      {"a_68", "Capital D"},
      {"a_8", "Backspace"},
      {"a_32", "Space bar"},
      {"a_59", "Semi colon"},
      {"a_126", "Tilde"},
      {"8000", "8000"},
      {"capital", "Capital "},
      {"k8", "back space"},
      {"k16s", "Shift"},
      {"k50s", "Double quote"},
      {"k51s", "Pound sign"},
      {"k91", "Windows button"},
      {"k92", "Windows button"},
      {"k93", "Windows button"},
      {"k192s", "At sign"},
      {"k222s", "Tilde"},
      {"k223s", "Don't know"},
      {"k240", "Escape"},
      {"k241", "Function key F 1"},
      {"k244", "Function key F 12"},
      {"k_pound", "pound sign"},
      {"k_rwin", "right windows button"},
      {"br_32", "Capital letter follows"},
      {"br_60", "Number mode"},
      {"section1", "Section 1 covers just the letter keys"},
      {"section5", "Section 5 contains spelling tests"},
      {"help01", "Press the escape key when you want to move on to the next part."},
      {"goodbye", "Leaving the programme. Goodbye."},
      {"saveerror", "The settings could not be saved."},
      {"c_", "You have completed "},
      {"cls", " "},
      {"correct", "Correct"},
      {"correct-old1", ""},
      {"null", ""},
      {"esc", "Escape, press this key again to skip to the next part of the programme"},
      {"notdefined", "Not defined"},
      {"paused", "programme paused, press any key to resume"},
      {"wakey", "If you need some help, just press function key F1."},
      {"youscored", "you scored"},
  };
  for (const auto& [key, text] : rows) EXPECT_EQ(c.lookup(key), text) << key;
}

TEST(SpeechResource, AuthoredParagraphsAreWrittenAndUseBritishSpelling) {
  const PromptCatalogue& c = shippedCatalogue();
  for (const char* key :
       {"welcome",   "exam1",     "exam4",     "exercise1", "exercise2", "exercise3",
        "exercise4", "practice1", "practice2", "practice3", "practice4", "proverbs",
        "test1",     "test2",     "test3",     "test4",     "help0",     "help10",
        "help20",    "help30",    "help40",    "help50",    "help53"}) {
    EXPECT_GT(c.lookup(key).size(), 100u) << key;
  }
  EXPECT_EQ(c.lookup("exam2"), c.lookup("proverbs"));
  for (const char* key : {"practice1", "practice2", "practice3", "practice4"}) {
    const std::string_view text = c.lookup(key);
    EXPECT_TRUE(text.ends_with("Now press the space bar to begin.")) << key;
  }
  // The shortcut section takes Escape as a drill key, so moving on needs it twice.
  for (const char* key : {"practice3", "exercise3", "help30", "help31", "help32", "help33"}) {
    EXPECT_NE(c.lookup(key).find("twice"), std::string_view::npos) << key;
  }
  EXPECT_NE(c.lookup("help40").find("F, D and S"), std::string_view::npos);
  EXPECT_NE(c.lookup("help40").find("J, K and L"), std::string_view::npos);
  EXPECT_NE(c.lookup("help10").find("F4"), std::string_view::npos);
  EXPECT_NE(c.lookup("help10").find("Pause"), std::string_view::npos);

  for (int slot = 1; slot <= c.rowCount(); ++slot) {
    const std::string_view text = c.textAt(slot);
    for (std::size_t at = text.find("program"); at != std::string_view::npos;
         at = text.find("program", at + 1)) {
      EXPECT_EQ(text.substr(at, 9), "programme") << c.keyAt(slot);
    }
    EXPECT_EQ(text.find("Windows."), std::string_view::npos) << c.keyAt(slot);
  }
}

// The prompt keys passed to sayPrompt, sayPromptSync or sayPromptAsync as a string literal in
// `code`; a literal followed by "+" is a prefix the code completes, reported with `prefix` set.
struct SpokenKey {
  std::string key;
  bool prefix;
};
std::vector<SpokenKey> spokenKeys(std::string_view code) {
  std::vector<SpokenKey> keys;
  auto skipSpace = [&](std::size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return at;
  };
  constexpr std::string_view kSay = "sayPrompt";
  for (std::size_t at = code.find(kSay); at != std::string_view::npos;
       at = code.find(kSay, at + 1)) {
    std::size_t p = at + kSay.size();
    for (std::string_view suffix : {"Sync", "Async"}) {
      if (code.substr(p).starts_with(suffix)) p += suffix.size();
    }
    p = skipSpace(p);
    if (p >= code.size() || code[p] != '(') continue;
    p = skipSpace(p + 1);
    if (p >= code.size() || code[p] != '"') continue;
    const std::size_t close = code.find('"', p + 1);
    if (close == std::string_view::npos) break;
    const std::size_t after = skipSpace(close + 1);
    keys.push_back({std::string(code.substr(p + 1, close - p - 1)),
                    after < code.size() && code[after] == '+'});
  }
  return keys;
}

// Every prompt key the code hands to sayPrompt as a literal must be in the catalogue, or the
// learner would hear silence; a key composed from a literal prefix needs some row with it.
TEST(SpeechResource, HoldsEveryPromptKeyTheCodeSpeaks) {
  const PromptCatalogue& c = shippedCatalogue();
  int literals = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir / "src")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    for (const SpokenKey& spoken : spokenKeys(readFile(entry.path()))) {
      ++literals;
      if (spoken.prefix) {
        bool anyRow = false;
        for (int slot = 1; slot <= c.rowCount() && !anyRow; ++slot) {
          anyRow = c.keyAt(slot).starts_with(spoken.key);
        }
        EXPECT_TRUE(anyRow) << entry.path() << ": no row starts with " << spoken.key;
      } else {
        EXPECT_FALSE(c.lookup(spoken.key).empty()) << entry.path() << ": " << spoken.key;
      }
    }
  }
  RecordProperty("prompt_literals", literals);
}

TEST(SpeechResource, SpokenKeyScannerFindsLiteralsAndPrefixes) {
  const std::vector<SpokenKey> keys = spokenKeys(
      "t.sayPromptSync(\"menu\"); sayPrompt(name); t.sayPrompt ( \"section\" + n); "
      "sayText(\"x\"); sayPromptsFor(\"y\");");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, "menu");
  EXPECT_FALSE(keys[0].prefix);
  EXPECT_EQ(keys[1].key, "section");
  EXPECT_TRUE(keys[1].prefix);
}

// ---------------------------------------------------------------------------------------------
// PromptCatalogue: loading and lookup

TEST(PromptCatalogue, LookupIgnoresCaseAndNeedsTheBareKey) {
  const PromptCatalogue& c = shippedCatalogue();
  const std::string_view welcome = c.lookup("welcome");
  ASSERT_FALSE(welcome.empty());
  for (const char* spelling : {"WELCOME", "Welcome", "wElCoMe"}) {
    EXPECT_EQ(c.lookup(spelling), welcome) << spelling;
  }
  EXPECT_EQ(c.lookup("F1"), c.lookup("f1"));
  EXPECT_FALSE(c.lookup("F1").empty());
  for (const char* missing :
       {"welcome.wav", "", "b_0", "k_nothing", "help16", ".wav", " welcome"}) {
    EXPECT_TRUE(c.lookup(missing).empty()) << missing;
  }
}

TEST(PromptCatalogue, LoadsRowsIntoSlotsByTheLineRules) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::vector<std::pair<std::string, std::string>> slots;  // key, text from slot 1
  };
  const Case cases[] = {
      {"blank lines take no slot",
       "a.wav\tA\r\n\r\n\r\nb.wav\tB\r\n",
       {{"a.wav", "A"}, {"b.wav", "B"}}},
      {"line without TAB skipped", "note\r\na.wav\tA\r\n", {{"a.wav", "A"}}},
      {"further fields ignored", "8000.wav\t8000\tx\ty\r\n", {{"8000.wav", "8000"}}},
      {"empty text kept", "null.wav\t\r\n", {{"null.wav", ""}}},
      {"trailing space kept", "capital.wav\tCapital \t\r\n", {{"capital.wav", "Capital "}}},
      {"no final CR LF", "a.wav\tA", {{"a.wav", "A"}}},
      {"lone LF is no line break", "a.wav\tA\nb.wav\tB", {{"a.wav", "A\nb.wav"}}},
      {"lone CR is no line break", "a.wav\tA\rb", {{"a.wav", "A\rb"}}},
      {"empty key is a row", "\tquiet\r\n", {{"", "quiet"}}},
      {"empty input", "", {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PromptCatalogue c;
    c.load(test.bytes);
    ASSERT_EQ(c.rowCount(), static_cast<int>(test.slots.size()));
    for (std::size_t i = 0; i < test.slots.size(); ++i) {
      EXPECT_EQ(c.keyAt(static_cast<int>(i) + 1), test.slots[i].first);
      EXPECT_EQ(c.textAt(static_cast<int>(i) + 1), test.slots[i].second);
    }
    EXPECT_TRUE(c.keyAt(0).empty());
    EXPECT_TRUE(c.keyAt(c.rowCount() + 1).empty());
  }
}

TEST(PromptCatalogue, LastMatchingRowWinsAndReloadReplaces) {
  PromptCatalogue c;
  c.load("x.wav\tfirst\r\nother.wav\tO\r\nX.WAV\tsecond\r\n");
  EXPECT_EQ(c.lookup("x"), "second");
  EXPECT_EQ(c.lookup("OTHER"), "O");
  c.load("y.wav\tY\r\n");
  EXPECT_EQ(c.rowCount(), 1);
  EXPECT_TRUE(c.lookup("x").empty());
  EXPECT_EQ(c.lookup("y"), "Y");
}

TEST(PromptCatalogue, KeepsAtMostAThousandRows) {
  std::string bytes;
  for (int i = 1; i <= 1005; ++i)
    bytes += "r" + std::to_string(i) + ".wav\t" + std::to_string(i) + "\r\n";
  PromptCatalogue c;
  c.load(bytes);
  EXPECT_EQ(c.rowCount(), PromptCatalogue::kSlots);
  EXPECT_EQ(c.lookup("r1000"), "1000");
  EXPECT_TRUE(c.lookup("r1001").empty());
  EXPECT_TRUE(c.lookup("r1005").empty());
}

// ---------------------------------------------------------------------------------------------
// WORDS and PROVERBS

TEST(WordList, ShippedListHoldsTheWordsAndTheNulRemnant) {
  const std::string bytes = content("WORDS.txt");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string("\r\n\0", 3));

  const std::vector<std::string> words = loadWordList(bytes);
  ASSERT_EQ(words.size(), 239u);
  EXPECT_EQ(words[238], std::string(1, '\0'));
  std::set<std::string> distinct;
  for (std::size_t i = 0; i < 238; ++i) {
    const std::string& w = words[i];
    EXPECT_TRUE(w.size() >= 2 && w.size() <= 8) << w;
    EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
        << w;
    distinct.insert(w);
  }
  EXPECT_EQ(distinct.size(), 238u);
  EXPECT_EQ(words[0], "ability");
  for (const char* sample : {"ability", "add", "alas", "all", "and", "banana", "canada", "wheel",
                             "yellow", "zoo", "zero"}) {
    EXPECT_TRUE(distinct.contains(sample)) << sample;
  }
}

TEST(WordList, SplitsAtCrLfKeepingThePieceAfterTheLast) {
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"\r\n", {"", ""}},
      {"cat", {"cat"}},
      {"cat\r\ndog\r\n", {"cat", "dog", ""}},
      {"cat\r\ndog", {"cat", "dog"}},
      {"a\rb\nc", {"a\rb\nc"}},
      {"a\r\r\nb", {"a\r", "b"}},
      {std::string_view("x\r\n\0", 4), {"x", std::string(1, '\0')}},
  };
  for (const auto& [bytes, pieces] : cases) EXPECT_EQ(loadWordList(bytes), pieces);
}

TEST(Proverbs, ShippedTableHoldsTheProverbsThenTheRemnants) {
  const std::string bytes = content("PROVERBS.txt");
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string(".\r\n\r\n\0", 6));

  ProverbTable table;
  loadProverbs(bytes, table);
  EXPECT_TRUE(table[0].text.empty());
  std::set<std::string> distinct;
  for (int row = 1; row <= 121; ++row) {
    const std::string& p = table[static_cast<std::size_t>(row)].text;
    SCOPED_TRACE(p);
    EXPECT_GE(p.size(), 21u);
    EXPECT_LE(p.size(), 81u);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(p.front() >= 'A' && p.front() <= 'Z');
    EXPECT_EQ(p.back(), '.');
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      const char ch = p[i];
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(ch)) || ch == ' ' || ch == '\'' ||
                  ch == ',')
          << "character " << i;
    }
    distinct.insert(p);
  }
  EXPECT_EQ(distinct.size(), 121u);
  EXPECT_TRUE(table[122].text.empty());
  EXPECT_EQ(table[123].text, std::string(1, '\0'));
  EXPECT_TRUE(table[124].text.empty());
  for (const char* sample :
       {"A chain is only as strong as its weakest link.", "A change is as good as a rest.",
        "A friend in need is a friend indeed.", "You can't teach an old dog new tricks.",
        "Youth is wasted on the young.", "A stitch in time saves nine."}) {
    EXPECT_TRUE(distinct.contains(sample)) << sample;
  }
}

TEST(Proverbs, PiecesBeyondRow124AreDropped) {
  std::string bytes;
  for (int i = 1; i <= 200; ++i) bytes += "Proverb " + std::to_string(i) + ".\r\n";
  ProverbTable table;
  loadProverbs(bytes, table);
  EXPECT_EQ(table[1].text, "Proverb 1.");
  EXPECT_EQ(table[124].text, "Proverb 124.");
  loadProverbs("Only one.", table);
  EXPECT_EQ(table[1].text, "Only one.");
  EXPECT_TRUE(table[2].text.empty()) << "a reload clears what was there";
}

// ---------------------------------------------------------------------------------------------
// SPELL1 and SPELL2

TEST(SpellPairs, ShippedPairsAreInPlace) {
  const std::string bytes = content("SPELL1.txt");
  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\r\n\x1a\0\0", 5));
  EXPECT_EQ(splitCrLf(bytes).size(), 249u);

  SpellPairs pairs;
  loadSpellPairs(bytes, pairs);
  EXPECT_TRUE(pairs[0].correct.empty());
  std::set<std::string> correct;
  for (int row = 1; row <= 248; ++row) {
    const SpellPair& p = pairs[static_cast<std::size_t>(row)];
    SCOPED_TRACE(std::to_string(row) + " " + p.correct);
    EXPECT_FALSE(p.correct.empty());
    EXPECT_FALSE(p.misspelt.empty());
    EXPECT_NE(p.correct, p.misspelt);
    EXPECT_TRUE(std::all_of(p.misspelt.begin(), p.misspelt.end(),
                            [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }));
    correct.insert(p.correct);
  }
  EXPECT_EQ(correct.size(), 248u);
  const std::tuple<int, const char*, const char*> given[] = {
      {1, "ability", "abillity"},        {2, "abroad", "abbroad"},
      {3, "absorb", "absorp"},           {6, "accommodation", "accomodation"},
      {7, "achievement", "acheivement"}, {18, "angle", "angel"},
      {41, "centimetre", "centimeter"},  {79, "February", "Febuary"},
      {126, "jewelry", "jewellry"},      {186, "programme", "program"},
      {190, "pyjamas", "pajamas"},       {192, "queue", "que"},
      {208, "Saturday", nullptr},        {246, "Wednesday", nullptr},
      {247, "weird", "wierd"},           {248, "yacht", "yatch"},
  };
  for (const auto& [row, right, wrong] : given) {
    EXPECT_EQ(pairs[static_cast<std::size_t>(row)].correct, right);
    if (wrong) {
      EXPECT_EQ(pairs[static_cast<std::size_t>(row)].misspelt, wrong);
    }
  }
}

TEST(SpellPairs, LineRules) {
  SpellPairs pairs;
  pairs[3] = {"stale", "row"};
  loadSpellPairs("cat\tkat\r\n\tdog\r\nnotab\r\nfish\tfysh\textra\r\n", pairs);
  EXPECT_EQ(pairs[1].correct, "cat");
  EXPECT_EQ(pairs[1].misspelt, "kat");
  EXPECT_TRUE(pairs[2].correct.empty()) << "a TAB as the first character is no pair";
  EXPECT_TRUE(pairs[3].correct.empty()) << "a line without TAB leaves its row empty";
  EXPECT_EQ(pairs[4].correct, "fish");
  EXPECT_EQ(pairs[4].misspelt, "fysh\textra") << "everything after the first TAB";

  std::string many;
  for (int i = 1; i <= 260; ++i) many += "w" + std::to_string(i) + "\tm\r\n";
  loadSpellPairs(many, pairs);
  EXPECT_EQ(pairs[248].correct, "w248");
}

TEST(SpellWords, ShippedWordsAreLowerCasedInOrder) {
  const std::string bytes = content("SPELL2.txt");
  EXPECT_EQ(splitCrLf(bytes).size(), 563u);
  EXPECT_TRUE(bytes.ends_with("yacht\r\n"));

  const std::vector<std::string> words = loadSpellWords(bytes);
  ASSERT_EQ(words.size(), 562u);
  EXPECT_EQ(words.front(), "ability");
  EXPECT_EQ(words.back(), "yacht");
  for (const std::string& w : words) {
    EXPECT_TRUE(w.size() >= 4 && w.size() <= 15) << w;
    EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
        << w;
  }
  for (const char* w : {"february", "saturday", "wednesday"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w;
  }
  EXPECT_NE(bytes.find("Wednesday\r\n"), std::string::npos) << "stored with its capital";
}

TEST(SpellWords, OnlyTheEmptyPieceAfterTheLastLineBreakIsDropped) {
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"Cat\r\nDOG\r\n", {"cat", "dog"}},
      {"cat", {"cat"}},
      {"cat\r\n\r\ndog\r\n", {"cat", "", "dog"}},
      {"\xC9t\xE9\r\n", {"\xC9t\xE9"}},
  };
  for (const auto& [bytes, words] : cases) EXPECT_EQ(loadSpellWords(bytes), words);
}

// ---------------------------------------------------------------------------------------------
// Loaders never read outside the data, whatever bytes they get (the sanitizer build checks the
// reads; here every call must finish with sane sizes).

void loadAll(std::string_view bytes) {
  PromptCatalogue c;
  c.load(bytes);
  ASSERT_LE(c.rowCount(), PromptCatalogue::kSlots);
  for (int slot = 1; slot <= c.rowCount(); ++slot) (void)c.lookup(c.keyAt(slot));
  (void)c.lookup("welcome");
  const std::vector<std::string> words = loadWordList(bytes);
  ASSERT_FALSE(words.empty());
  ProverbTable proverbs;
  loadProverbs(bytes, proverbs);
  SpellPairs pairs;
  loadSpellPairs(bytes, pairs);
  (void)loadSpellWords(bytes);
}

TEST(Loaders, SurviveTruncatedResources) {
  for (const char* name : {"SPEECH.txt", "WORDS.txt", "PROVERBS.txt", "SPELL1.txt", "SPELL2.txt"}) {
    const std::string bytes = content(name);
    SCOPED_TRACE(name);
    std::mt19937 random(7);
    std::vector<std::size_t> cuts;
    for (std::size_t n = 0; n < 40 && n <= bytes.size(); ++n) cuts.push_back(n);
    for (int i = 0; i < 60; ++i) cuts.push_back(random() % (bytes.size() + 1));
    for (std::size_t cut : cuts) {
      // A copy of just the prefix, so reading past it would leave the allocation.
      const std::string prefix = bytes.substr(0, cut);
      loadAll(prefix);
    }
  }
  PromptCatalogue c;
  const std::string speech = content("SPEECH.txt");
  c.load(std::string_view(speech).substr(0, speech.find("\r\n", 1000)));
  EXPECT_GT(c.rowCount(), 10);
  EXPECT_EQ(c.lookup("0"), "0");
}

TEST(Loaders, SurviveRandomBytes) {
  std::mt19937 random(2024);
  const char favourites[] = {'\t', '\r', '\n', '\0', 'a', '.', 'w', 'v', '\x1a', '\xff'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 3000, '\0');
    for (char& ch : bytes) {
      ch = (random() % 2) ? favourites[random() % sizeof favourites] : static_cast<char>(random());
    }
    loadAll(bytes);
  }
}

// ---------------------------------------------------------------------------------------------
// Sound effects

struct WaveInfo {
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::string_view samples;
};

uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
int le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Walks the RIFF chunks; fails the test on anything malformed.
WaveInfo parseWave(std::string_view b) {
  WaveInfo info;
  EXPECT_GE(b.size(), 12u);
  if (b.size() < 12) return info;
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(b.substr(8, 4), "WAVE");
  EXPECT_EQ(le32(b, 4), b.size() - 8) << "RIFF size";
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const std::size_t size = le32(b, at + 4);
    EXPECT_LE(size, b.size() - at - 8) << "chunk " << id << " runs past the end";
    if (size > b.size() - at - 8) break;
    if (id == "fmt " && size >= 16) {
      info.format = le16(b, at + 8);
      info.channels = le16(b, at + 10);
      info.rate = static_cast<int>(le32(b, at + 12));
      info.bits = le16(b, at + 22);
      EXPECT_EQ(le32(b, at + 16), static_cast<uint32_t>(info.rate * info.bits / 8)) << "byte rate";
      EXPECT_EQ(le16(b, at + 20), info.bits / 8) << "block align";
    } else if (id == "data") {
      info.samples = b.substr(at + 8, size);
    }
    at += 8 + size + (size & 1);
  }
  return info;
}

TEST(Sounds, EachWaveHasItsFormatLengthAndAnAudibleUnclippedSignal) {
  const struct {
    const char* name;
    int rate;
    int bits;
    double seconds;
  } waves[] = {
      {"KEYOK", 11025, 16, 0.01}, {"KEYBAD", 11025, 16, 0.34}, {"SNORE", 8000, 8, 1.81},
      {"HAL", 11025, 16, 2.30},   {"POS1", 8000, 8, 0.15},     {"POS2", 11025, 8, 0.60},
      {"POS3", 8000, 8, 0.90},    {"POS4", 8000, 8, 1.25},     {"POS5", 8000, 8, 1.70},
      {"POS6", 8000, 8, 2.44},    {"NEG1", 8000, 8, 0.23},     {"NEG2", 8000, 8, 0.45},
      {"NEG3", 8000, 8, 0.70},    {"NEG4", 11025, 8, 0.95},    {"NEG5", 8000, 8, 1.20},
      {"NEG6", 8000, 8, 1.46},
  };
  for (const auto& w : waves) {
    SCOPED_TRACE(w.name);
    const std::string bytes = content(std::string(w.name) + ".wav");
    const WaveInfo info = parseWave(bytes);
    EXPECT_EQ(info.format, 1) << "uncompressed PCM";
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.rate, w.rate);
    EXPECT_EQ(info.bits, w.bits);
    ASSERT_TRUE(info.bits == 8 || info.bits == 16);
    const std::size_t frames = info.samples.size() / static_cast<std::size_t>(info.bits / 8);
    const double seconds = static_cast<double>(frames) / info.rate;
    EXPECT_NEAR(seconds, w.seconds, std::max(0.003, w.seconds * 0.03));
    ASSERT_GT(frames, 0u);

    // Peak as a fraction of full scale: heard, yet never touching the rails.
    double peak = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double v = info.bits == 8 ? (static_cast<unsigned char>(info.samples[i]) - 128) / 128.0
                                      : static_cast<int16_t>(le16(info.samples, 2 * i)) / 32768.0;
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.2);
    EXPECT_LT(peak, 0.99);
  }
}

// ---------------------------------------------------------------------------------------------

// Every list the tutor loads at start-up loads from the content shipped (how fast is the
// start-up benchmark's business: its "tutor loaded" moment).
TEST(Content, AllListsLoadTogether) {
  PromptCatalogue c;
  c.load(content("SPEECH.txt"));
  EXPECT_FALSE(c.lookup("welcome").empty());
  EXPECT_FALSE(loadWordList(content("WORDS.txt")).empty());
  ProverbTable proverbTable;
  loadProverbs(content("PROVERBS.txt"), proverbTable);
  EXPECT_FALSE(proverbTable[1].text.empty());
  SpellPairs pairs;
  loadSpellPairs(content("SPELL1.txt"), pairs);
  EXPECT_FALSE(pairs[1].correct.empty());
  EXPECT_FALSE(loadSpellWords(content("SPELL2.txt")).empty());
}

}  // namespace
}  // namespace tavrin
