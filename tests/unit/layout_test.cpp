// Scaling the design layout to the screen.
#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "screens/layout.h"

namespace tavrin {
namespace {

TEST(Layout, ATwiceDesignSizeScreenDoublesLabelsAndFonts) {
  Form design("d"), big("b");
  buildMainWindow(design);
  buildMainWindow(big);
  big.setScreenSize(kDesignWidth * 2, kDesignHeight * 2);
  setscreen(big);
  for (const char* name : {"lblTitle", "lblPart", "lblScore", "Label5", "cmdBegin"}) {
    EXPECT_DOUBLE_EQ(big(name).width(), 2 * design(name).width()) << name;
    EXPECT_DOUBLE_EQ(big(name).height(), 2 * design(name).height()) << name;
    EXPECT_DOUBLE_EQ(big(name).left(), 2 * design(name).left()) << name;
    EXPECT_DOUBLE_EQ(big(name).font().size, 2 * design(name).font().size) << name;
  }
}

TEST(Layout, FontsFollowTheVerticalFactorOnly) {
  Form f("f");
  buildMainWindow(f);
  const double before = f("kbd", 15).font().size;
  resizescreen(f, 3.0, 1.5);
  EXPECT_DOUBLE_EQ(f("kbd", 15).font().size, before * 1.5);
  EXPECT_DOUBLE_EQ(f("kbd", 15).width(), 495 * 3.0);
}

// The design places, the whole keyboard moved 60 twips right so that its margins are alike.
TEST(Layout, TheKeyboardHasEightyNineButtonsAtTheirDesignPlaces) {
  Form f("f");
  buildMainWindow(f);
  EXPECT_EQ(f.all("kbd").size(), 89u);
  EXPECT_EQ(f("kbd", 57).caption(), "Space");
  EXPECT_DOUBLE_EQ(f("kbd", 57).width(), 2535);
  EXPECT_DOUBLE_EQ(f("kbd", 27).height(), 1335);
  EXPECT_DOUBLE_EQ(f("kbd", 24).left(), 60 + 720 + 9 * 480);  // P
  EXPECT_DOUBLE_EQ(f("kbd", 0).left(), kDesignWidth - (f("kbd", 74).left() + 495));
  EXPECT_EQ(f("kbd", 24).caption(), "P");
}

}  // namespace
}  // namespace tavrin
