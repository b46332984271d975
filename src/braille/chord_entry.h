#pragma once
// Six-key chord entry: in the Braille section F D S and J K L are dots 1 2 3 and 4 5 6. The
// learner holds down the dot keys of one cell in any order and lets go; the first release
// completes the cell. The keys arrive at the entry box `txtperkins`, which keeps the keyboard
// focus for the whole section; the window's dispatcher has already seen each key-down.
//
// `ChordEntryState::dots` holds the chord being built: the dot bits (dot n = bit n - 1), 128 for
// the space bar, 0 when no chord is in progress.
#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

struct Drill;

inline constexpr int kSpaceChord = 128;

// The chord being entered, and the keys held for it.
struct ChordEntryState {
  int dots = 0;  // the chord being built: dot n is bit n - 1, the space bar 128
  // The dot keys (bits 1..32) and the space bar (64) that are down now.
  int heldKeys = 0;
  // The space bar now down went down while a part waited to begin: only such a press may begin
  // the part on its release. One held through the end of a run must not begin the next.
  bool spaceDownWhileWaiting = false;
};

// The dot bit of a dot key (F 1, D 2, S 4, J 8, K 16, L 32); 0 for any other key. The letter
// keys give the same code with or without Shift or Caps Lock, so those change nothing.
int dotBitOfKey(int keyCode);

// Key-down in the entry box: hides the section title and instruction, starts a new chord when
// none is in progress, adds the key's dot (red in practice) or makes the chord a space. The
// auto-repeat of a key already held changes nothing.
void chordKeyDown(Drill& drill, ChordEntryState& chord, int keyCode, int modifiers);
// Key-up in the entry box: pause and resume, the idle and hesitation counters, Escape, the start
// of a part on the space bar's release, and in a running part the Braille lesson loop.
void chordKeyUp(Drill& drill, ChordEntryState& chord, int keyCode, int modifiers);

// A key let go while the tutor is paused (the shell resumes on it): it was held down before
// the pause, and the chord it belonged to is dropped with it; kept, its dots would be added to
// the learner's next chord.
void dropChordOnRelease(ChordEntryState& chord, int keyCode);

// A release taken as input: the completed cell (0..63, or 128 for the space bar) and its text.
struct CompletedChord {
  int cell = 0;
  std::string text;
};

// Turns a release in a running part into the completed chord, or nothing when the release ends
// nothing (no chord in progress) or is the space bar outside the exam. Clears the entry box.
std::optional<CompletedChord> completeChord(Drill& drill, ChordEntryState& entry, int keyCode);

}  // namespace tavrin
