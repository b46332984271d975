// The rules of the Braille section that need no session: which key is which dot, and how an
// exam word is fitted to the width of the large label.
#include <gtest/gtest.h>

#include "braille/braille_lessons.h"
#include "platform/key_codes.h"

namespace tavrin {
namespace {

TEST(BrailleDotKeys, FDSAreDotsOneToThreeAndJKLFourToSix) {
  struct Case {
    int key;
    int bit;
  };
  const Case cases[] = {{'F', 1},  {'D', 2},          {'S', 4},        {'J', 8},
                        {'K', 16}, {'L', 32},         {'A', 0},        {'G', 0},
                        {';', 0},  {vk::kSpace, 0},   {vk::kShift, 0}, {vk::kEscape, 0},
                        {'f', 0},  {vk::kCapsLock, 0}};
  for (const Case& c : cases) EXPECT_EQ(dotBitOfKey(c.key), c.bit) << c.key;
}

TEST(BrailleExamWordFit, ShrinksOnlyWhatWouldFillMoreThanFourFifthsOfTheLabel) {
  struct Case {
    double labelSize, labelWidth, measured, expected;
  };
  const Case cases[] = {
      // 8.25 x 0.8 x 10000 / 1000 = 66: smaller than 100, so 66.
      {100, 10000, 1000, 66},
      // 8.25 x 0.8 x 10000 / 500 = 132: the label's own 100 stays.
      {100, 10000, 500, 100},
      // Taken to the nearest whole size: 8.25 x 0.8 x 2500 / 1100 = 15, x 2600 / 1100 = 15.6.
      {40, 2500, 1100, 15},
      {40, 2600, 1100, 16},
      // Nothing measured (an empty word): nothing to fit.
      {100, 10000, 0, 100},
      {100, 10000, -5, 100},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(fittedWordFontSize(c.labelSize, kWindowFontSize, c.labelWidth, c.measured),
                     c.expected)
        << c.labelWidth << " / " << c.measured;
}

}  // namespace
}  // namespace tavrin
