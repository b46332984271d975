#include "screens/layout.h"

#include <cmath>
#include <string>

#include "core/control_names.h"
#include "core/tutor.h"

namespace tavrin {
namespace {

Control& label(Form& f, std::string_view name, int index, double l, double t, double w, double h,
               double size, bool bold, Colour back, Colour fore, Align align = Align::kLeft) {
  Control& c = f.add(ControlKind::kLabel, name, index);
  c.place(l, t, w, h).setFont({"Arial", size, bold}).setBackColour(back).setForeColour(fore);
  c.setAlign(align);
  return c;
}

Control& shape(Form& f, std::string_view name, int index, double l, double t, double w, double h,
               Colour fill, bool filled = true) {
  Control& c = f.add(ControlKind::kShape, name, index);
  c.place(l, t, w, h).setBackColour(fill).setFilled(filled).setBorderColour(colours::kBlack);
  return c;
}

Control& picture(Form& f, std::string_view name, PictureKind kind) {
  Control& c = f.add(ControlKind::kPicture, name);
  c.setPicture(kind).hide();
  return c;
}

// The on-screen keyboard: index, design caption, left, top, width, height, font size.
struct KeyButton {
  int index;
  const char* caption;
  int left, top, width, height;
  double font;
};

constexpr double kKeyFont = 18, kNamedFont = 12, kFunctionFont = 9.75, kSmallFont = 6.75;

// The band of the score and the clock: from below the big item's letters to above the part bar
// (2640), clear of the frame round the current part, which stands outside its label.
constexpr double kScoreBandTop = 2130, kScoreBandHeight = 430;

// The keyboard's rows run from 120 to 9135 on the 9375 design width: moved this far right it
// stands in the middle of the screen, with margins alike.
constexpr int kKeyboardShift = 60;

std::vector<KeyButton> keyboardButtons() {
  std::vector<KeyButton> keys;
  auto row = [&](int first, int last, const char* captions[], int left, int top, double font) {
    for (int i = first; i <= last; ++i)
      keys.push_back({i, captions[i - first], left + (i - first) * 480, top, 495, 495, font});
  };
  // Function row.
  keys.push_back({75, "Esc", 120, 3120, 495, 495, kFunctionFont});
  const char* f1[] = {"F1", "F2", "F3", "F4"};
  const char* f5[] = {"F5", "F6", "F7", "F8"};
  const char* f9[] = {"F9", "F10", "F11", "F12"};
  row(76, 79, f1, 960, 3120, kFunctionFont);
  row(80, 83, f5, 3120, 3120, kFunctionFont);
  row(84, 87, f9, 5280, 3120, kFunctionFont);
  keys.push_back({62, "PrtSc", 7680, 3120, 495, 495, kSmallFont});
  keys.push_back({63, "Scroll", 8160, 3120, 495, 495, kSmallFont});
  keys.push_back({64, "Pause", 8640, 3120, 495, 495, kSmallFont});
  // The tall Enter key reaches up beside Back and is drawn beneath it.
  keys.push_back({27, " Enter         ", 6480, 4080, 735, 1335, kNamedFont});
  // Number row.
  keys.push_back({0, "`", 120, 3960, 495, 495, kKeyFont});
  const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  row(1, 10, digits, 600, 3960, kKeyFont);
  keys.push_back({11, "-", 5400, 3960, 495, 495, kKeyFont});
  keys.push_back({12, "=", 5880, 3960, 495, 495, kKeyFont});
  keys.push_back({13, "Back", 6360, 3960, 855, 495, kNamedFont});
  keys.push_back({65, "Ins", 7680, 3960, 495, 495, kSmallFont});
  keys.push_back({66, "Home", 8160, 3960, 495, 495, kSmallFont});
  keys.push_back({67, "PgUp", 8640, 3960, 495, 495, kSmallFont});
  // Top row.
  keys.push_back({14, "Tab", 120, 4440, 615, 495, kNamedFont});
  const char* top[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};
  row(15, 24, top, 720, 4440, kKeyFont);
  keys.push_back({25, "[", 5520, 4440, 495, 495, kKeyFont});
  keys.push_back({26, "]", 6000, 4440, 495, 495, kKeyFont});
  keys.push_back({68, "Del", 7680, 4440, 495, 495, kSmallFont});
  keys.push_back({69, "End", 8160, 4440, 495, 495, kSmallFont});
  keys.push_back({70, "PgDn", 8640, 4440, 495, 495, kSmallFont});
  // Home row.
  keys.push_back({28, "Caps", 120, 4920, 855, 495, kNamedFont});
  const char* home[] = {"A", "S", "D", "F", "G", "H", "J", "K", "L"};
  row(29, 37, home, 960, 4920, kKeyFont);
  keys.push_back({38, ";", 5280, 4920, 495, 495, kKeyFont});
  keys.push_back({39, "'", 5760, 4920, 495, 495, kKeyFont});
  keys.push_back({40, "#", 6240, 4920, 495, 495, kKeyFont});
  // Bottom row.
  keys.push_back({41, "Shift", 120, 5400, 615, 495, kNamedFont});
  keys.push_back({42, "\\", 720, 5400, 495, 495, kKeyFont});
  const char* bottom[] = {"Z", "X", "C", "V", "B", "N", "M"};
  row(43, 49, bottom, 1200, 5400, kKeyFont);
  keys.push_back({50, ",", 4560, 5400, 495, 495, kKeyFont});
  keys.push_back({51, ".", 5040, 5400, 495, 495, kKeyFont});
  keys.push_back({52, "/", 5520, 5400, 495, 495, kKeyFont});
  keys.push_back({53, "Shift", 6000, 5400, 1215, 495, kNamedFont});
  // 88 shares the place of the up arrow "^" and is drawn beneath it.
  keys.push_back({88, "Esc", 8160, 5400, 495, 495, kFunctionFont});
  keys.push_back({71, "^", 8160, 5400, 495, 495, kFunctionFont});
  // Space row.
  keys.push_back({54, "Ctrl", 120, 5880, 855, 495, kNamedFont});
  keys.push_back({55, "", 960, 5880, 495, 495, kKeyFont});
  keys.push_back({56, "Alt", 1440, 5880, 735, 495, kNamedFont});
  keys.push_back({57, "Space", 2160, 5880, 2535, 495, kNamedFont});
  keys.push_back({58, "AltGr", 4680, 5880, 735, 495, kNamedFont});
  keys.push_back({59, "", 5400, 5880, 495, 495, kKeyFont});
  keys.push_back({60, "", 5880, 5880, 495, 495, kKeyFont});
  keys.push_back({61, "Ctrl", 6360, 5880, 855, 495, kNamedFont});
  keys.push_back({72, "<", 7680, 5880, 495, 495, kFunctionFont});
  keys.push_back({73, "v", 8160, 5880, 495, 495, kFunctionFont});
  keys.push_back({74, ">", 8640, 5880, 495, 495, kFunctionFont});
  return keys;
}

}  // namespace

void buildMainWindow(Form& f) {
  using namespace colours;
  f.setBackColour(kBlack);
  // Drawing order: full-screen picture, panels, big character, labels, keys, pictures, pause.
  picture(f, control::kMenuPicture, PictureKind::kKeyboard);
  shape(f, control::kBarPanel, -1, 0, 2760, 9375, 1095, kBlack);
  shape(f, control::kLowerPanel, -1, 0, 3720, 9375, 3015, kBlack);
  label(f, control::kItem, -1, 960, 1440, 975, 975, 36, true, kBlack, kYellow, Align::kCentre);
  // The title and the status line reach from edge to edge of the screen.
  label(f, control::kLetter, -1, 0, 240, kDesignWidth, 735, 159.75, false, kBlack, kWhite,
        Align::kCentre)
      .hide();
  label(f, control::kTitle, -1, 0, 120, kDesignWidth, 735, 30, true, kWhite, kBlue, Align::kCentre);
  label(f, control::kPartText, -1, 120, 840, 9015, 1200, 12, true, kBlack, kYellow, Align::kCentre);
  // The menu highlight sits behind the line it frames.
  Control& highlight = shape(f, control::kMenuHighlight, -1, 2400, 1560, 5055, 495, kRed);
  highlight.setBorderColour(kYellow).setBorderWidth(3).hide();
  for (int m = 0; m <= 6; ++m)
    label(f, control::kMenuLine, m, m == 6 ? 2520 : 2400, 1560, 5055, 495, 18, true, kWhite, kBlack)
        .setClickable(true);
  // White on the dark screen, in a box of its own: what lies behind it (the big item, light after
  // F4, or the bare screen) changes, and the score must stand out from all of them. The box is
  // as wide as its words (setScoreCaption). The score and the clock (or a spelling question's
  // number) share the band above the part bar, clear of it and of the panels below, which the
  // Braille and spelling screens paint white.
  label(f, control::kScore, -1, 120, kScoreBandTop, 5055, kScoreBandHeight, 18, true, kBlack,
        kWhite);
  label(f, control::kClock, -1, 7680, kScoreBandTop, 1455, kScoreBandHeight, 18, true, kLightYellow,
        kWindowText, Align::kCentre)
      .setCaption("00:00");
  const char* bars[] = {"Practice", "Exercise", "Test", "Exam", "Remedial"};
  const int barLeft[] = {120, 1560, 3000, 4440, 5880};
  for (int i = 0; i < 5; ++i)
    label(f, control::kPartBar, i, barLeft[i], 2640, i == 4 ? 1335 : 1215, 255, 9.75, true, kWindow,
          kWindowText, Align::kCentre)
        .setCaption(bars[i]);
  Control& bar = shape(f, control::kPartBarFrame, -1, 120, 2640, 1215, 255, kBlack, false);
  bar.setBorderColour(kRed).setBorderWidth(3);

  // The drawn Braille cell (placed by the Braille screen); shapes lie beneath the buttons.
  shape(f, control::kBrailleBlock, -1, 0, 0, 1000, 1400, kWhite).setBorderWidth(3).hide();
  for (int d = 0; d < 6; ++d)
    shape(f, control::kBrailleDot, d, 0, 0, 200, 200, kWhite)
        .setShape(ShapeKind::kCircle)
        .setBorderWidth(2)
        .hide();
  for (const KeyButton& k : keyboardButtons()) {
    Control& b = f.add(ControlKind::kButton, control::kKey, k.index);
    b.place(k.left + kKeyboardShift, k.top, k.width, k.height).setFont({"Arial", k.font, true});
    b.setCaption(k.caption).setBackColour(kButtonFace).setForeColour(kBlack);
    b.setAlign(Align::kCentre).setClickable(true);
  }

  Control& begin = f.add(ControlKind::kButton, control::kBeginButton);
  begin.place(840, 4320, 7695, 795).setFont({"Arial", 24, true}).setBackColour(kYellow);
  begin.setForeColour(kBlack).setAlign(Align::kCentre).setCaption("Press the space bar to begin");
  begin.setClickable(true);
  Control& hideButton = f.add(ControlKind::kButton, control::kExitButton);
  hideButton.place(2520, 5880, 4335, 495).setFont({"Arial", 12, true}).setBackColour(kButtonFace);
  hideButton.setAlign(Align::kCentre).setCaption("Press F12 to exit").hide();

  // The chord entry box only takes the keys: it has no size, so nothing of it is drawn.
  Control& box = f.add(ControlKind::kTextBox, control::kChordEntry);
  box.place(0, 0, 0, 0).setFont({"Arial", 8.25, false}).hide();

  label(f, control::kHelpHint, -1, 0, 6540, kDesignWidth, 255, 9.75, true, kNavy, kWhite)
      .setCaption("  F1 = help");
  label(f, control::kExitHint, -1, 6360, 6540, 3015, 255, 9.75, true, kNavy, kWhite, Align::kRight)
      .setCaption("F12 = exit     ");
  // The message line overlaps both ends of the status line: it is drawn last and without a box
  // of its own, so its text is never hidden behind "F12 = exit".
  label(f, control::kMessage, -1, 1200, 6540, 6735, 255, 9.75, true, kNavy, kWhite, Align::kCentre)
      .setOpaque(false);

  // The tick and the cross have no ground of their own: they stand beside an answer, on its line.
  picture(f, control::kTick, PictureKind::kTick).setOpaque(false);
  picture(f, control::kCross, PictureKind::kCross).setOpaque(false);
  picture(f, control::kPausePicture, PictureKind::kPaused);
}

void setscreen(Form& form) {
  resizescreen(form, form.screenWidth() / kDesignWidth, form.screenHeight() / kDesignHeight);
}

void resizescreen(Form& form, double horizontal, double vertical) {
  for (Control& c : form.controls()) {
    c.setTop(c.top() * vertical);
    c.setLeft(c.left() * horizontal);
    c.setWidth(c.width() * horizontal);
    c.setHeight(c.height() * vertical);
    if (c.kind() == ControlKind::kLabel || c.kind() == ControlKind::kButton ||
        c.kind() == ControlKind::kTextBox)
      c.setFontSize(c.font().size * vertical);
    // Outlines grow with the screen as the print does: a design pixel is a twip-scaled pixel,
    // rounded up so that no outline ends thinner than its share of the screen.
    c.setBorderWidth(static_cast<int>(std::ceil(c.borderWidth() * vertical)));
  }
}

void swapcolours(Tutor& tutor) {
  if (tutor.session.phase == Phase::kMenu) return;
  for (Control& c : tutor.form.controls()) {
    // Only controls with both a back and a text colour take part: labels and the text box.
    if (!c.hasColours()) continue;
    Colour back = c.backColour();
    Colour fore = c.foreColour();
    c.setBackColour(fore);
    c.setForeColour(back);
  }
  tutor.session.coloursSwapped = !tutor.session.coloursSwapped;
}

}  // namespace tavrin
