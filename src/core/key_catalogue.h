#pragma once
// What the tutor knows about the keyboard: for every key code (0..255, Windows virtual-key codes
// plus the synthetic codes 239..255 of the keyboard capture) its caption, the prompts spoken for
// it and the on-screen keyboard button that stands for it; for every character (0..128) the
// button that types it and whether Shift is needed; the 48 shortcuts drilled in section 3; and
// the hand, finger and row hints given to a hesitating learner.
//
// Text is single-byte Latin-1 / Windows-1252 throughout the program, so the records hold 8-bit
// characters: the pound sign (Shift+3 on the United Kingdom layout) is the single byte 0xA3, the
// not sign (Shift+back-quote) is 0xAC, and the caption of the Windows and Applications keys is
// the middle dot 0xB7. Nothing here is UTF-8.
//
// The tables describe a United Kingdom keyboard; on a United States layout six key records are
// overridden (192, 222, 220, 226, 50, 51), and the characters those keys type follow them in the
// character table.
// Everything is filled once by build() and read-only afterwards.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

class Form;

enum class KeyboardLayout { kUnitedKingdom, kUnitedStates };

// Decides the layout from the name of the ACTIVE keyboard layout group (an XKB layout name such
// as "us", "gb", "us(intl)"). The base name, i.e. the text before any variant "(...)" or group
// suffix ":N", must be "us" (any letter case) for the United States layout; everything else,
// the empty name included, is the United Kingdom layout. Callers should pass the active group's
// name; if a whole comma-separated list ("us,gb") is passed anyway, its first entry counts, as
// that is the group a freshly started X server makes active.
KeyboardLayout layoutFromName(std::string_view xkbLayoutName);

struct KeyRecord {
  std::string caption;           // label, and the character typed unshifted ("a", ";", "Esc")
  std::string shiftedCaption;    // character typed with Shift; empty when the key has none
  int16_t button = 0;            // on-screen keyboard button 0..88; 0 when none was assigned
  std::string promptKey;         // prompt spoken for the key
  std::string shiftedPromptKey;  // prompt spoken for the shifted character; may be empty
};

struct CharacterEntry {
  int16_t button = 0;      // button of the key that types it on the layout
  int16_t needsShift = 0;  // 1 when Shift must be held
};

struct Shortcut {
  std::string label;      // shown when the shortcut is asked for ("Ctrl-S")
  int16_t keyCode = 0;    // key code that must arrive (often a synthetic capture code)
  int16_t modifiers = 0;  // 1 Shift, 2 Ctrl, 4 Alt that must be held
};

// Prompt keys of the words: hand "left"/"right"; finger "index"/"middle"/"ring"/"little";
// row "home"/"number"/"top"/"bottom"/"function".
struct KeyHint {
  std::string_view hand;
  std::string_view finger;
  std::string_view row;
};

struct CharacterKey {
  int16_t keyCode = 0;
  bool shifted = false;
  std::string baseCaption;  // caption of the matched key (the unshifted character)
};

class KeyCatalogue {
 public:
  static constexpr int kKeyCodes = 256;
  static constexpr int kCharacters = 129;  // character codes 0..128
  static constexpr int kShortcuts = 48;    // entries 1..48

  // Fills the key records (with the United States overrides when `layout` says so), the
  // shortcut table and the character table. Every earlier content is discarded first.
  void build(KeyboardLayout layout);
  KeyboardLayout layout() const { return layout_; }

  // The record of a key code; an empty record for codes never filled and outside 0..255.
  const KeyRecord& record(int keyCode) const;
  // The entry of a character code 0..128; an empty entry otherwise. Pass unsigned char values
  // (the pound sign, 0xA3, lies above the table and gets the empty entry).
  const CharacterEntry& character(int code) const;
  // How a character is typed: its character table entry for codes 0..128; above the table (the
  // pound sign) the key whose caption or shifted caption it is, as keyOfCharacter finds it.
  CharacterEntry typingOf(unsigned char code) const;
  // Entry 1..48; an empty shortcut otherwise. A section-3 drill item with character code c is
  // entry c - 32.
  const Shortcut& shortcut(int entry) const;
  // The hint for a key code; codes the hint lists do not name take right, index, home. Codes
  // outside 0..255 have no hint (all fields empty).
  KeyHint hint(int keyCode) const;

  // The prompt spoken for a key press: the shifted prompt key when the Shift bit is set in
  // `modifiers` and the record has one, else the prompt key.
  std::string_view promptKeyOf(int keyCode, int16_t modifiers) const;
  // The highest key code 0..255 whose record carries `button`; 0 when none does. Button 0 is
  // also the number of every record without a button, so it resolves to the highest such code.
  int16_t keyCodeOfButton(int button) const;
  // Scans codes 0..255 upwards: a caption equal to `character` (case-sensitive) is remembered as
  // unshifted, then a shifted caption equal to it as shifted; the last remembered code wins.
  // nullopt when nothing matches, and for the empty text.
  std::optional<CharacterKey> keyOfCharacter(std::string_view character) const;

  // Captions the on-screen keyboard: for every code 0..255 in ascending order with a non-empty
  // caption, button `button` of the control array "kbd" gets that caption (a higher code
  // overwrites a lower one on the same button). Buttons no record names keep their design
  // captions; a button missing from the form is skipped.
  void captionButtons(Form& form) const;

 private:
  KeyboardLayout layout_ = KeyboardLayout::kUnitedKingdom;
  std::array<KeyRecord, kKeyCodes> records_{};
  std::array<CharacterEntry, kCharacters> characters_{};
  std::array<Shortcut, kShortcuts + 1> shortcuts_{};  // index 0 unused
};

}  // namespace tavrin
