#include "core/drill_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/drill.h"
#include "core/key_capture.h"

namespace tavrin {
namespace {

// Every rejection loop below ends long before this with the shipped tables (the worst, a
// one-character remedial list equal to the last item, keeps 41 draws in 100). The cap only
// keeps a table that was never built from hanging the tutor.
constexpr int kMaxRedraws = 100000;

// v to the nearest whole number (an exact half to the even neighbour), limited to lo..hi.
int nearestIn(double v, int lo, int hi) {
  return std::clamp(static_cast<int>(std::nearbyint(v)), lo, hi);
}

bool rejectedBrailleCell(int cell) {
  return cell == 4 || cell == 12 || cell == 28 || cell == 54;
}

// Step 2 of the draw: one candidate code of the section's own.
int sectionCandidate(Drill& d) {
  DrillState& s = d.state;
  switch (d.place.section) {
    case Section::kLetters:
      return nearestIn(26 * d.services.random.next() + 65, 65, 90);
    case Section::kPunctuation: {
      int c = 33;
      for (int i = 0; i < kMaxRedraws; ++i) {
        c = nearestIn(91 * d.services.random.next() + 33, 33, 123);
        if (!neverDrawnInSection2(c)) break;
      }
      return c;
    }
    case Section::kShortcuts: {
      // The keyboard is asked for again with every draw, so that one the desktop took back is
      // the tutor's again while its own shortcuts are drilled. One still held is not let go: a
      // desktop that asks the learner (GNOME) would ask again at every item.
      d.services.capture.ask();
      // Without the capture, what the desktop keeps for itself is not asked for.
      const bool held = d.services.keyboard.grabbed();
      int c = 33;
      for (int i = 0; i < kMaxRedraws; ++i) {
        c = nearestIn(48 * d.services.random.next() + 33, 33, 80);
        if (held || !desktopKeeps(d.services.keys.shortcut(c - 32).keyCode)) break;
      }
      return c;
    }
    case Section::kBraille: {
      int c = 0;
      for (int i = 0; i < kMaxRedraws; ++i) {
        int cell = nearestIn(63 * d.services.random.next() + 1, 1, 63);
        std::string_view text = d.braille.text(cell);
        if (text.empty() || rejectedBrailleCell(cell)) continue;
        c = static_cast<unsigned char>(text[0]);
        if ((c >= 'a' && c <= 'z') || s.runSeconds >= 180) break;
      }
      return c;
    }
    default:
      return nearestIn(26 * d.services.random.next() + 65, 65, 90);
  }
}

}  // namespace

bool neverDrawnInSection2(int code) {
  return code == 34 || code == 35 || code == 47 || code == 60 || code == 62 || code == 64 ||
         (code >= 91 && code <= 96) || code >= 123 || code < 33;
}

std::string drawBrailleLetter(Drill& d) {
  DrillState& s = d.state;
  if (s.drawsSinceSpace < INT16_MAX) ++s.drawsSinceSpace;
  int c = ' ';
  if (s.drawsSinceSpace == 5 &&
      (d.place.section == Section::kLetters || d.place.section == Section::kPunctuation)) {
    s.drawsSinceSpace = 0;
  } else {
    for (int i = 0; i < kMaxRedraws; ++i) {
      c = sectionCandidate(d);
      if (!s.remedialKeys.empty()) {
        const int r = static_cast<int>(std::floor(100 * d.services.random.next()));
        if (r > 40) {
          const auto length = static_cast<int>(s.remedialKeys.size());
          const int k =
              std::min(static_cast<int>(std::floor(length * d.services.random.next())) + 1, length);
          c = static_cast<unsigned char>(s.remedialKeys[static_cast<size_t>(k - 1)]);
        }
      }
      if (c != s.lastItemCode) break;
    }
  }
  s.lastItemCode = static_cast<int>(c);
  s.hesitationTicks = 0;
  return std::string(1, static_cast<char>(c));
}

void setExpectedBrailleCell(Drill& d) {
  DrillState& s = d.state;
  s.expectedCell = static_cast<int>(s.currentItem.empty() ? 0 : d.braille.cellOf(s.currentItem));
}

}  // namespace tavrin
