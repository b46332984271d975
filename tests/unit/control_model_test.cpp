// The control model: named controls and arrays, change tracking, captions as shown.
#include <gtest/gtest.h>

#include "platform/ui/form.h"

namespace tavrin {
namespace {

TEST(ControlModel, FindsControlsAndArrayElementsByNameAndIndex) {
  Form f("main");
  f.add(ControlKind::kLabel, "lblTitle");
  for (int i = 0; i < 3; ++i) f.add(ControlKind::kButton, "kbd", i);
  EXPECT_EQ(f("lblTitle").kind(), ControlKind::kLabel);
  EXPECT_EQ(f("kbd", 2).index(), 2);
  EXPECT_EQ(f.find("kbd", 3), nullptr);
  EXPECT_EQ(f.find("lblTitle", 0), nullptr);  // not an array
  EXPECT_EQ(f.all("kbd").size(), 3u);
  EXPECT_EQ(f("kbd", 1).qualifiedName(), "kbd(1)");
  EXPECT_EQ(f("lblTitle").qualifiedName(), "lblTitle");
}

TEST(ControlModel, OnlyRealChangesBumpTheRevision) {
  Form f("main");
  Control& c = f.add(ControlKind::kLabel, "lbl");
  c.setCaption("Score").setBackColour(colours::kWhite).place(0, 0, 100, 100);
  const uint64_t before = f.revision();
  c.setCaption("Score").setBackColour(colours::kWhite).setTop(0).show();
  EXPECT_EQ(f.revision(), before);
  c.setBackColour(colours::kRed);
  EXPECT_GT(f.revision(), before);
}

TEST(ControlModel, ButtonFaceIsToldApartFromTheSameGrey) {
  Colour grey = Colour::rgb(240, 240, 240);
  EXPECT_FALSE(grey == colours::kButtonFace);
  EXPECT_EQ(colours::kRed.value(), 255u);
  EXPECT_EQ(Colour::fromValue(65535), colours::kYellow);
  EXPECT_EQ(Colour::fromValue(12566463), colours::kLightGrey);
}

TEST(ControlModel, CaptionsShowOneAmpersandForTwo) {
  EXPECT_EQ(displayCaption("Save && Exit"), "Save & Exit");
  EXPECT_EQ(displayCaption("&File"), "File");
  EXPECT_EQ(displayCaption("&&&"), "&");
  EXPECT_EQ(displayCaption("a&"), "a");
}

TEST(ControlModel, RepaintCallsThePainterAtOnce) {
  Form f("main");
  int painted = 0;
  f.setPainter([&](Form&) { ++painted; });
  f.repaint();
  EXPECT_EQ(painted, 1);
}

}  // namespace
}  // namespace tavrin
