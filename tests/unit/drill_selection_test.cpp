// The random draw of drill items, checked statistically over many draws with fixed seeds.
#include "core/drill_draw.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "drill_fixture.h"

namespace tavrin {
namespace {

struct Draws : ::testing::Test, DrillFixture {
  void SetUp() override {
    random.seed(20240611);
    s.runSeconds = 60;
  }

  // Character codes of `n` draws of one run in `section`.
  std::vector<int> run(int sectionNumber, int n) {
    section = static_cast<Section>(sectionNumber);
    s.drawsSinceSpace = 0;
    std::vector<int> codes;
    for (int i = 0; i < n; ++i) {
      std::string item = drawBrailleLetter(drill);
      EXPECT_EQ(item.size(), 1u);
      codes.push_back(static_cast<unsigned char>(item[0]));
    }
    return codes;
  }

  // Counts of `n` draws, each made as if nothing had been drawn before (no repeat to avoid,
  // no forced space bar): the section's own weights, plus the remedial mix.
  std::map<int, int> freshDraws(int sectionNumber, int n) {
    section = static_cast<Section>(sectionNumber);
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i) {
      s.lastItemCode = 0;
      s.drawsSinceSpace = 0;
      ++counts[static_cast<unsigned char>(drawBrailleLetter(drill)[0])];
    }
    return counts;
  }
};

TEST_F(Draws, EveryFifthItemOfARunIsTheSpaceBarInSectionsOneAndTwo) {
  for (int section : {1, 2}) {
    for (int runNumber = 0; runNumber < 3; ++runNumber) {
      auto codes = run(section, 2000);
      for (size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ(codes[i] == ' ', (i + 1) % 5 == 0) << "section " << section << " item " << i + 1;
    }
  }
}

TEST_F(Draws, SectionsThreeAndFourNeverForceASpaceButStillCount) {
  for (int section : {3, 4}) {
    auto codes = run(section, 1000);
    for (int c : codes) ASSERT_NE(c, ' ');
    EXPECT_EQ(s.drawsSinceSpace, 1000);
  }
}

TEST_F(Draws, TwoItemsInARowAreNeverEqualAlsoAcrossRuns) {
  s.runSeconds = 180;
  for (int section : {1, 2, 3, 4}) {
    std::vector<int> all;
    for (int runNumber = 0; runNumber < 4; ++runNumber) {
      auto codes = run(section, 1500);
      all.insert(all.end(), codes.begin(), codes.end());
    }
    for (size_t i = 1; i < all.size(); ++i)
      ASSERT_NE(all[i], all[i - 1]) << "section " << section << " draw " << i;
  }
}

TEST_F(Draws, SectionTwoDrawsExactlyItsSeventyEightCharacters) {
  auto counts = freshDraws(2, 100000);
  std::set<int> drawn;
  for (auto [code, n] : counts) drawn.insert(code);
  std::set<int> expected;
  for (int c = 33; c <= 122; ++c)
    if (c != 34 && c != 35 && c != 47 && c != 60 && c != 62 && c != 64 && (c < 91 || c > 96))
      expected.insert(c);
  EXPECT_EQ(expected.size(), 78u);
  EXPECT_EQ(drawn, expected);
}

// The nearest-number mapping gives the lowest code half and the highest one and a half times
// the weight of the others.
TEST_F(Draws, FirstAndLastCodesCarryHalfAndOneAndAHalfWeights) {
  struct Case {
    int section;
    int low, middle, high;  // codes; high -1 when the top code is never an item
    double lowRatio, highRatio;
  };
  s.runSeconds = 180;
  for (const Case& c : {Case{1, 'A', 'M', 'Z', 0.5, 1.5}, Case{2, '!', 'm', -1, 0.5, 0},
                        Case{3, 33, 56, 80, 0.5, 1.5}, Case{4, 'a', 'b', -1, 0.5, 0}}) {
    auto counts = freshDraws(c.section, 400000);
    const double middle = counts[c.middle];
    ASSERT_GT(middle, 1000) << c.section;
    EXPECT_NEAR(counts[c.low] / middle, c.lowRatio, 0.1) << "section " << c.section;
    if (c.high > 0) {
      EXPECT_NEAR(counts[c.high] / middle, c.highRatio, 0.1) << c.section;
    }
  }
}

TEST_F(Draws, SectionFourShortRunsDrawOnlyLetters) {
  for (int seconds : {60, 120}) {
    s.runSeconds = static_cast<int>(seconds);
    for (auto [code, n] : freshDraws(4, 20000)) EXPECT_TRUE(code >= 'a' && code <= 'z') << code;
  }
  s.runSeconds = 180;
  auto counts = freshDraws(4, 50000);
  // Cells 4, 12, 28 and 54 never; punctuation and indicators now come up.
  for (char never : {'\'', '/', '|', '('}) EXPECT_EQ(counts.count(never), 0u) << never;
  for (char some : {',', 'A', 'C', '.'}) EXPECT_GT(counts[some], 0) << some;
}

TEST_F(Draws, RemedialListReplacesFiftyNineDrawsInAHundred) {
  s.remedialKeys = "!?";
  auto counts = freshDraws(1, 100000);
  const double share = (counts['!'] + counts['?']) / 100000.0;
  EXPECT_NEAR(share, 0.59, 0.01);
  EXPECT_NEAR(counts['!'] / double(counts['?']), 1.0, 0.05);
}

TEST_F(Draws, OneCharacterRemedialListEqualToTheLastItemStillMovesOn) {
  s.remedialKeys = "Q";
  section = Section::kLetters;
  for (int i = 0; i < 2000; ++i) {
    s.lastItemCode = 'Q';
    s.drawsSinceSpace = 0;
    std::string item = drawBrailleLetter(drill);
    ASSERT_NE(item, "Q");
    ASSERT_TRUE(item[0] >= 'A' && item[0] <= 'Z');
  }
  // Left to run, the list's character comes back every other draw or so.
  auto codes = run(1, 1000);
  int q = 0;
  for (int c : codes) q += c == 'Q';
  EXPECT_GT(q, 300);
}

// Each section 3 item asks for the keyboard again (taking back one lost meanwhile), but never
// lets it go between items: a desktop that asks the learner would ask at every item.
TEST_F(Draws, EachSectionThreeDrawRetakesTheKeyboardWithoutLettingItGo) {
  capture.ask();
  platform.held = true;
  run(3, 50);
  EXPECT_GE(platform.grabs, 50);
  EXPECT_EQ(platform.releases, 0);
  EXPECT_TRUE(capture.asked());
  run(1, 50);
  EXPECT_EQ(platform.releases, 0);
}

// Without the capture the desktop keeps Alt+Tab, Alt+Esc, Ctrl+Esc, Alt+F4 and the Windows key
// (entries 43, 42, 30, 48 and 11): they are not asked for. With it, every entry comes up.
TEST_F(Draws, SectionThreeLeavesOutWhatTheDesktopKeepsWithoutTheCapture) {
  capture.ask();
  platform.held = true;
  for (CaptureState answer : {CaptureState::kPending, CaptureState::kRefused,
                              CaptureState::kUnavailable, CaptureState::kGranted}) {
    platform.answer = answer;
    std::set<int> entries;
    for (int c : run(3, 3000)) entries.insert(c - 32);
    const bool kept = answer != CaptureState::kGranted;
    for (int entry : {11, 30, 42, 43, 48})
      EXPECT_NE(entries.contains(entry), kept) << captureStateName(answer) << " entry " << entry;
    EXPECT_EQ(entries.size(), kept ? 43u : 48u) << captureStateName(answer);
  }
}

TEST_F(Draws, EveryDrawRestartsTheHesitationCounter) {
  s.hesitationTicks = 17;
  run(1, 1);
  EXPECT_EQ(s.hesitationTicks, 0);
}

TEST_F(Draws, GetxxbFindsTheCellOfTheItem) {
  struct Case {
    std::string item;
    int cell;
  } cases[] = {{"", 0}, {"a", 1}, {"f", 11}, {"A", 60}, {"C", 32}, {"Q", 0}, {"7", 0}};
  for (const Case& c : cases) {
    s.currentItem = c.item;
    s.expectedCell = 99;
    setExpectedBrailleCell(drill);
    EXPECT_EQ(s.expectedCell, c.cell) << '"' << c.item << '"';
  }
}

}  // namespace
}  // namespace tavrin
