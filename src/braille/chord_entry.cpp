#include "braille/chord_entry.h"

#include <bit>
#include <utility>

#include "braille/braille_lessons.h"
#include "core/control_names.h"
#include "core/drill.h"
#include "platform/key_codes.h"
#include "screens/braille_cell.h"

namespace tavrin {
namespace {

// The space bar's place in `ChordEntryState::heldKeys`, next to the six dot bits.
constexpr int kSpaceHeld = 64;

// The bit a key holds in `ChordEntryState::heldKeys`; 0 for keys that take no part in a chord.
int heldBitOfKey(int keyCode) {
  return keyCode == vk::kSpace ? kSpaceHeld : dotBitOfKey(keyCode);
}

}  // namespace

int dotBitOfKey(int keyCode) {
  switch (keyCode) {
    case 'F':
      return 1;
    case 'D':
      return 2;
    case 'S':
      return 4;
    case 'J':
      return 8;
    case 'K':
      return 16;
    case 'L':
      return 32;
    default:
      return 0;
  }
}

void chordKeyDown(Drill& d, ChordEntryState& chord, int keyCode, int /*modifiers*/) {
  if (d.place.section != Section::kBraille) return;
  // A key that is already down and comes again is the keyboard's auto-repeat: the learner is
  // still holding it, so it is neither a new press nor the start of a new chord. Without this a
  // dot key held on after the first release completed a cell would start a second cell.
  if (const int held = heldBitOfKey(keyCode); held != 0) {
    if (chord.heldKeys & held) return;
    chord.heldKeys |= held;
  }
  if (keyCode == vk::kSpace) chord.spaceDownWhileWaiting = d.place.phase == Phase::kWaiting;
  // The keys the window itself acts on (help, the colours, leaving, the pause) are no part of
  // any chord: the title, the instructions and the dots just typed stay as they are.
  if (keyCode == vk::kF1 || keyCode == vk::kF4 || keyCode == vk::kF12 || keyCode == vk::kPause)
    return;
  Form& f = d.form();
  f(control::kPartText).hide();
  f(control::kTitle).hide();
  chord.dots &= ~kSpaceChord;
  const bool practice = d.place.part == Part::kPractice;
  if (chord.dots == 0 && practice) paintAllDots(f, colours::kWhite);
  if (const int dot = dotBitOfKey(keyCode); dot != 0) {
    chord.dots |= dot;
    // Dot n is bit n - 1, so its number is the bit's width.
    if (practice)
      paintDot(f, static_cast<int>(std::bit_width(static_cast<unsigned>(dot))), colours::kRed);
  } else if (keyCode == vk::kSpace) {
    chord.dots = kSpaceChord;
  }
}

void chordKeyUp(Drill& d, ChordEntryState& chord, int keyCode, int /*modifiers*/) {
  DrillState& s = d.state;
  chord.heldKeys &= ~heldBitOfKey(keyCode);
  // The window's dispatcher has already acted on the Pause key's key-down: it paused, or, when
  // the program was paused, resumed. Pausing again on the release would say "paused" twice for
  // one press and would make Pause unable ever to resume in this section.
  if (keyCode == vk::kPause) return;
  d.place.idleTicks = 0;
  // In the exam the next letter is prompted soon after each key.
  s.hesitationTicks = d.place.part == Part::kExam ? braille_hint::kExamAfterChord : 0;
  if (keyCode == vk::kEscape) {
    d.place.phase = Phase::kSkip;
    d.services.timers.setEnabled(TimerId::kRun, true);
    return;
  }
  // The space bar's key-down was spent resuming from a pause, so its release starts the part.
  // The start itself presents the first item or word; the same release is not taken again as
  // input (in the exam it would end the first word at once and dictate the second).
  if (keyCode == vk::kSpace && d.place.phase == Phase::kWaiting) {
    if (std::exchange(chord.spaceDownWhileWaiting, false)) startOnRelease(d, chord);
    return;
  }
  if (d.place.phase == Phase::kRunning) brailleLessonLoop(d, chord, keyCode);
}

void dropChordOnRelease(ChordEntryState& chord, int keyCode) {
  chord.heldKeys &= ~heldBitOfKey(keyCode);
  chord.dots = 0;
}

std::optional<CompletedChord> completeChord(Drill& d, ChordEntryState& entry, int keyCode) {
  DrillState& s = d.state;
  d.form()(control::kChordEntry).setCaption("");
  const bool exam = d.place.part == Part::kExam;
  // No chord in progress: a further key of a chord already completed, or a key that is not a
  // dot key. Only a finished exam word takes such a release (as an empty letter).
  if (entry.dots == 0 && !(exam && s.currentItem == " ")) return std::nullopt;
  CompletedChord chord;
  chord.cell = entry.dots;
  chord.text =
      entry.dots >= kSpaceChord ? std::string(" ") : std::string(d.braille.text(entry.dots));
  // Outside the exam the space bar answers nothing; the chord stays a space until the next
  // key-down clears it.
  if (keyCode == vk::kSpace && !exam) return std::nullopt;
  return chord;
}

}  // namespace tavrin
