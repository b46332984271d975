#include "core/key_catalogue.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "core/control_names.h"
#include "platform/ui/form.h"

namespace tavrin {
namespace {

struct KeyRow {
  int16_t code;
  std::string_view caption;
  std::string_view shiftedCaption;
  int16_t button;
  std::string_view promptKey;
  std::string_view shiftedPromptKey;
};

// Every key record except the letters, in their final state. Shift, Ctrl and Alt each have one
// record only, that of the right-hand key (buttons 53, 61 and 58): the left-hand buttons 41, 54
// and 56, and the Print Screen, Scroll Lock and Pause buttons 62 to 64, are named by no record,
// so they keep their design captions and are never resolved from a click.
constexpr KeyRow kKeyRows[] = {
    {8, "Back", "", 13, "a_8", ""},
    {9, "Tab", "", 14, "a_9", ""},
    {13, "Enter", "", 27, "k_enter", ""},
    {16, "Shift", "", 53, "k_shift", "k_shift"},
    {17, "Ctrl", "", 61, "k_ctrl", ""},
    {18, "Alt Gr", "", 58, "k_alt", ""},
    {19, "", "", 0, "k_pause", ""},
    {20, "Caps", "", 28, "k_caps", ""},
    {27, "Esc", "", 75, "k_esc", ""},
    {32, "Space", "", 57, "a_32", ""},
    {33, "", "", 67, "k_pgup", ""},
    {34, "", "", 70, "k_pgdn", ""},
    {35, "", "", 69, "k_end", ""},
    {36, "", "", 66, "k_home", ""},
    {37, "", "", 72, "k_cursorleft", ""},
    {38, "", "", 71, "k_cursorup", ""},
    {39, "", "", 74, "k_cursorright", ""},
    {40, "", "", 73, "k_cursordown", ""},
    {44, "", "", 0, "k_printscreen", ""},
    {45, "", "", 65, "k_insert", ""},
    {46, "", "", 68, "k_delete", ""},
    // Digits: 1 to 9 on buttons 1 to 9, 0 on button 10.
    {48, "0", ")", 10, "a_48", "a_41"},
    {49, "1", "!", 1, "a_49", "a_33"},
    {50, "2", "\"", 2, "a_50", "a_34"},
    {51, "3", "\xA3", 3, "a_51", "k_pound"},
    {52, "4", "$", 4, "a_52", "a_36"},
    {53, "5", "%", 5, "a_53", "a_37"},
    {54, "6", "^", 6, "a_54", "a_94"},
    {55, "7", "&", 7, "a_55", "a_38"},
    {56, "8", "*", 8, "a_56", "a_42"},
    {57, "9", "(", 9, "a_57", "a_40"},
    // Windows keys and the Applications key, captioned with a middle dot.
    {91, "\xB7", "", 55, "k_win", ""},
    {92, "\xB7", "", 59, "k_win", ""},
    {93, "\xB7", "", 60, "k_win", ""},
    // The keypad has no buttons of its own; its keys speak their characters.
    {96, "", "", 0, "a_48", ""},
    {97, "", "", 0, "a_49", ""},
    {98, "", "", 0, "a_50", ""},
    {99, "", "", 0, "a_51", ""},
    {100, "", "", 0, "a_52", ""},
    {101, "", "", 0, "a_53", ""},
    {102, "", "", 0, "a_54", ""},
    {103, "", "", 0, "a_55", ""},
    {104, "", "", 0, "a_56", ""},
    {105, "", "", 0, "a_57", ""},
    {106, "", "", 0, "a_42", ""},
    {107, "", "", 0, "a_43", ""},
    {109, "", "", 0, "a_45", ""},
    {110, "", "", 0, "a_46", ""},
    {111, "", "", 0, "a_47", ""},
    {112, "F1", "", 76, "k_f1", ""},
    {113, "F2", "", 77, "k_f2", ""},
    {114, "F3", "", 78, "k_f3", ""},
    {115, "F4", "", 79, "k_f4", ""},
    {116, "F5", "", 80, "k_f5", ""},
    {117, "F6", "", 81, "k_f6", ""},
    {118, "F7", "", 82, "k_f7", ""},
    {119, "F8", "", 83, "k_f8", ""},
    {120, "F9", "", 84, "k_f9", ""},
    {121, "F10", "", 85, "k_f10", ""},
    {122, "F11", "", 86, "k_f11", ""},
    {123, "F12", "", 87, "k_f12", ""},
    {144, "", "", 0, "k_numlock", ""},
    {145, "", "", 0, "k_scrolllock", ""},
    // Punctuation keys of the United Kingdom layout.
    {186, ";", ":", 38, "a_59", "a_58"},
    {187, "=", "+", 12, "a_61", "a_43"},
    {188, ",", "<", 50, "a_44", "a_60"},
    {189, "-", "_", 11, "a_45", "a_95"},
    {190, ".", ">", 51, "a_46", "a_62"},
    {191, "/", "?", 52, "a_47", "a_63"},
    {192, "'", "@", 39, "a_39", "a_64"},
    {219, "[", "{", 25, "a_91", "a_123"},
    {220, "\\", "|", 42, "a_92", "a_124"},
    {221, "]", "}", 26, "a_93", "a_125"},
    {222, "#", "~", 40, "a_35", "a_126"},
    {223, "`", "\xAC", 0, "a_96", "notdefined"},
    // Synthetic codes of the keyboard capture; they light the button of the key they stand for.
    {239, "", "", 14, "k_tab", ""},          // Tab
    {240, "", "", 75, "k_esc", ""},          // Esc
    {241, "", "", 76, "k_f1", ""},           // F1
    {242, "", "", 79, "k_f4", ""},           // F4 with Alt
    {243, "", "", 85, "k_f10", ""},          // F10
    {244, "", "", 87, "k_f12", ""},          // F12
    {245, "", "", 55, "k_win", ""},          // either Windows key
    {246, "", "", 59, "k_rwin", ""},         // right Windows key (never produced by the capture)
    {247, "", "", 60, "k_app", ""},          // Applications key
    {248, "", "", 71, "k_cursorup", ""},     // Up
    {249, "", "", 72, "k_cursorleft", ""},   // Left
    {250, "", "", 73, "k_cursordown", ""},   // Down
    {251, "", "", 74, "k_cursorright", ""},  // Right
    {252, "", "", 75, "k_esc", ""},          // Esc with Ctrl
    {253, "", "", 75, "k_esc", ""},          // Esc with Alt
    {254, "", "", 14, "k_tab", ""},          // Tab with Ctrl
    {255, "", "", 14, "k_tab", ""},          // Tab with Alt
};

// Records that replace the United Kingdom ones on a United States layout. 50 and 51 keep their
// caption, button and prompt and only change the shifted character.
constexpr KeyRow kUnitedStatesRows[] = {
    {192, "`", "~", 0, "a_96", "a_126"},   {222, "'", "\"", 39, "a_39", "a_34"},
    {220, "\\", "|", 40, "a_92", "a_124"}, {226, "\\", "|", 42, "a_92", "a_124"},
    {50, "2", "@", 2, "a_50", "a_64"},     {51, "3", "#", 3, "a_51", "a_35"},
};

// The letter keys, row by row, with the button of each row's first letter; the letters follow
// one rule (applied in build) and take consecutive buttons along the row.
struct LetterRow {
  std::string_view letters;
  int16_t firstButton;
};
constexpr LetterRow kLetterRows[] = {
    {"QWERTYUIOP", 15},
    {"ASDFGHJKL", 29},
    {"ZXCVBNM", 43},
};

struct CharacterRow {
  unsigned char character;
  int16_t button;
  int16_t needsShift;
};

// The character table apart from the letters, on the United Kingdom layout. Neither the back-quote
// nor the pound sign has an entry. A United States layout moves the characters of its own key
// records (build).
constexpr CharacterRow kCharacterRows[] = {
    {8, 13, 0},   {9, 14, 0},    {13, 27, 0},  {32, 57, 0},   {'1', 1, 0},  {'2', 2, 0},
    {'3', 3, 0},  {'4', 4, 0},   {'5', 5, 0},  {'6', 6, 0},   {'7', 7, 0},  {'8', 8, 0},
    {'9', 9, 0},  {'0', 10, 0},  {'!', 1, 1},  {'"', 2, 1},   {'$', 4, 1},  {'%', 5, 1},
    {'^', 6, 1},  {'&', 7, 1},   {'*', 8, 1},  {'(', 9, 1},   {')', 10, 1}, {'-', 11, 0},
    {'_', 11, 1}, {'=', 12, 0},  {'+', 12, 1}, {'[', 25, 0},  {'{', 25, 1}, {']', 26, 0},
    {'}', 26, 1}, {';', 38, 0},  {':', 38, 1}, {'\'', 39, 0}, {'@', 39, 1}, {'#', 40, 0},
    {'~', 40, 1}, {'\\', 42, 0}, {'|', 42, 1}, {',', 50, 0},  {'<', 50, 1}, {'.', 51, 0},
    {'>', 51, 1}, {'/', 52, 0},  {'?', 52, 1},
};

const Shortcut kNoShortcut{};

struct ShortcutRow {
  std::string_view label;
  int16_t keyCode;
  int16_t modifiers;
};

// Entries 1 to 48 in order.
constexpr ShortcutRow kShortcutRows[KeyCatalogue::kShortcuts] = {
    {"Tab", 239, 0},        {"Enter", 13, 0},       {"F6", 117, 0},          {"F7", 118, 0},
    {"Ins", 45, 0},         {"Del", 46, 0},         {"Home", 36, 0},         {"End", 35, 0},
    {"PgUp", 33, 0},        {"PgDn", 34, 0},        {"Win", 245, 0},         {"Shift-Up", 248, 1},
    {"Shift-Down", 250, 1}, {"Shift-Left", 249, 1}, {"Shift-Right", 251, 1}, {"Shift-Enter", 13, 1},
    {"Ctrl-A", 65, 2},      {"Ctrl-B", 66, 2},      {"Ctrl-C", 67, 2},       {"Ctrl-F", 70, 2},
    {"Ctrl-I", 73, 2},      {"Ctrl-N", 78, 2},      {"Ctrl-O", 79, 2},       {"Ctrl-P", 80, 2},
    {"Ctrl-Q", 81, 2},      {"Ctrl-S", 83, 2},      {"Ctrl-V", 86, 2},       {"Ctrl-X", 88, 2},
    {"Ctrl-Z", 90, 2},      {"Ctrl-Esc", 252, 2},   {"Ctrl-Tab", 254, 2},    {"Ctrl-Home", 36, 2},
    {"Ctrl-End", 35, 2},    {"Ctrl-PgUp", 33, 2},   {"Ctrl-PgDn", 34, 2},    {"Ctrl-Up", 248, 2},
    {"Ctrl-Down", 250, 2},  {"Ctrl-Left", 249, 2},  {"Ctrl-Right", 251, 2},  {"Ctrl-F4", 115, 2},
    {"Ctrl-Enter", 13, 2},  {"Alt-Esc", 253, 4},    {"Alt-Tab", 255, 4},     {"Alt-Up", 248, 4},
    {"Alt-Down", 250, 4},   {"Alt-Left", 249, 4},   {"Alt-Right", 251, 4},   {"Alt-F4", 242, 4},
};

// Hint lists: inclusive ranges of key codes. A code no list of a kind names takes that kind's
// default (right hand, index finger, home row).
struct CodeRange {
  int16_t first;
  int16_t last;
};

constexpr CodeRange kLeftHand[] = {{9, 9},   {20, 20}, {27, 27}, {49, 53},   {65, 71},
                                   {81, 84}, {86, 88}, {90, 90}, {112, 115}, {226, 226}};
constexpr CodeRange kLittleFinger[] = {{8, 9},     {13, 13},   {27, 27},   {48, 49},   {65, 65},
                                       {80, 81},   {90, 90},   {112, 112}, {121, 123}, {186, 187},
                                       {189, 189}, {191, 192}, {219, 219}, {221, 222}, {226, 226}};
constexpr CodeRange kRingFinger[] = {{50, 50}, {57, 57},   {76, 76},   {79, 79},  {83, 83},
                                     {87, 88}, {113, 113}, {120, 120}, {190, 190}};
constexpr CodeRange kMiddleFinger[] = {{51, 51}, {56, 56},   {67, 69},   {73, 73},
                                       {75, 75}, {114, 114}, {119, 119}, {188, 188}};
constexpr CodeRange kNumberRow[] = {{8, 8}, {48, 57}, {187, 187}, {189, 189}};
constexpr CodeRange kTopRow[] = {{9, 9},   {69, 69}, {73, 73},   {79, 82},  {84, 85},
                                 {87, 87}, {89, 89}, {219, 219}, {221, 221}};
constexpr CodeRange kBottomRow[] = {{18, 18}, {66, 67},   {77, 78},   {86, 86},  {88, 88},
                                    {90, 90}, {188, 188}, {190, 191}, {226, 226}};
constexpr CodeRange kFunctionRow[] = {{27, 27}, {112, 123}};

template <std::size_t N>
constexpr bool inRanges(const CodeRange (&ranges)[N], int code) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [code](const CodeRange& r) { return code >= r.first && code <= r.last; });
}

const KeyRecord kEmptyRecord{};
constexpr CharacterEntry kEmptyCharacter{};

void store(std::array<KeyRecord, KeyCatalogue::kKeyCodes>& records, const KeyRow& row) {
  records[static_cast<std::size_t>(row.code)] =
      KeyRecord{std::string(row.caption), std::string(row.shiftedCaption), row.button,
                std::string(row.promptKey), std::string(row.shiftedPromptKey)};
}

bool isUnitedStatesName(std::string_view base) {
  return base.size() == 2 && (base[0] == 'u' || base[0] == 'U') &&
         (base[1] == 's' || base[1] == 'S');
}

}  // namespace

KeyboardLayout layoutFromName(std::string_view xkbLayoutName) {
  std::string_view name = xkbLayoutName.substr(0, xkbLayoutName.find(','));
  name = name.substr(0, name.find_first_of("(:"));
  const auto first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return KeyboardLayout::kUnitedKingdom;
  name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
  return isUnitedStatesName(name) ? KeyboardLayout::kUnitedStates : KeyboardLayout::kUnitedKingdom;
}

void KeyCatalogue::build(KeyboardLayout layout) {
  layout_ = layout;
  records_.fill(KeyRecord{});
  characters_.fill(CharacterEntry{});
  shortcuts_.fill(Shortcut{});

  for (const KeyRow& row : kKeyRows) store(records_, row);
  // Letter L with code C: caption lower-case L, shifted caption L, prompts "a_<C+32>" and
  // "a_<C>"; lower-case letters need no Shift, capitals do.
  for (const LetterRow& row : kLetterRows) {
    for (std::size_t i = 0; i < row.letters.size(); ++i) {
      const char upper = row.letters[i];
      const char lower = static_cast<char>(upper + ('a' - 'A'));
      const auto button = static_cast<int16_t>(row.firstButton + static_cast<int>(i));
      records_[static_cast<unsigned char>(upper)] =
          KeyRecord{std::string(1, lower), std::string(1, upper), button,
                    "a_" + std::to_string(static_cast<int>(lower)),
                    "a_" + std::to_string(static_cast<int>(upper))};
      characters_[static_cast<unsigned char>(lower)] = CharacterEntry{button, 0};
      characters_[static_cast<unsigned char>(upper)] = CharacterEntry{button, 1};
    }
  }

  for (int entry = 1; entry <= kShortcuts; ++entry) {
    const ShortcutRow& row = kShortcutRows[entry - 1];
    shortcuts_[static_cast<std::size_t>(entry)] =
        Shortcut{std::string(row.label), row.keyCode, row.modifiers};
  }

  for (const CharacterRow& row : kCharacterRows)
    characters_[row.character] = CharacterEntry{row.button, row.needsShift};

  if (layout == KeyboardLayout::kUnitedStates) {
    for (const KeyRow& row : kUnitedStatesRows) {
      store(records_, row);
      // The characters these keys type are found where this keyboard has them: "#" is Shift+3
      // and "@" Shift+2 here, so a drill lights, names and counts the key the learner must press.
      for (auto [text, shift] : {std::pair{row.caption, 0}, std::pair{row.shiftedCaption, 1}})
        if (text.size() == 1 && static_cast<unsigned char>(text[0]) < kCharacters)
          characters_[static_cast<unsigned char>(text[0])] =
              CharacterEntry{row.button, static_cast<int16_t>(shift)};
    }
  }
}

const KeyRecord& KeyCatalogue::record(int keyCode) const {
  if (keyCode < 0 || keyCode >= kKeyCodes) return kEmptyRecord;
  return records_[static_cast<std::size_t>(keyCode)];
}

const CharacterEntry& KeyCatalogue::character(int code) const {
  if (code < 0 || code >= kCharacters) return kEmptyCharacter;
  return characters_[static_cast<std::size_t>(code)];
}

CharacterEntry KeyCatalogue::typingOf(unsigned char code) const {
  if (code < kCharacters) return character(code);
  const auto key = keyOfCharacter(std::string(1, static_cast<char>(code)));
  if (!key) return kEmptyCharacter;
  return {record(key->keyCode).button, static_cast<int16_t>(key->shifted ? 1 : 0)};
}

const Shortcut& KeyCatalogue::shortcut(int entry) const {
  if (entry < 1 || entry > kShortcuts) return kNoShortcut;
  return shortcuts_[static_cast<std::size_t>(entry)];
}

KeyHint KeyCatalogue::hint(int keyCode) const {
  if (keyCode < 0 || keyCode >= kKeyCodes) return KeyHint{};
  KeyHint h{"right", "index", "home"};
  if (inRanges(kLeftHand, keyCode)) h.hand = "left";
  if (inRanges(kLittleFinger, keyCode)) {
    h.finger = "little";
  } else if (inRanges(kRingFinger, keyCode)) {
    h.finger = "ring";
  } else if (inRanges(kMiddleFinger, keyCode)) {
    h.finger = "middle";
  }
  if (inRanges(kNumberRow, keyCode)) {
    h.row = "number";
  } else if (inRanges(kTopRow, keyCode)) {
    h.row = "top";
  } else if (inRanges(kBottomRow, keyCode)) {
    h.row = "bottom";
  } else if (inRanges(kFunctionRow, keyCode)) {
    h.row = "function";
  }
  return h;
}

std::string_view KeyCatalogue::promptKeyOf(int keyCode, int16_t modifiers) const {
  const KeyRecord& r = record(keyCode);
  if ((modifiers & 1) != 0 && !r.shiftedPromptKey.empty()) return r.shiftedPromptKey;
  return r.promptKey;
}

int16_t KeyCatalogue::keyCodeOfButton(int button) const {
  for (int code = kKeyCodes - 1; code >= 0; --code)
    if (records_[static_cast<std::size_t>(code)].button == button)
      return static_cast<int16_t>(code);
  return 0;
}

std::optional<CharacterKey> KeyCatalogue::keyOfCharacter(std::string_view character) const {
  if (character.empty()) return std::nullopt;
  std::optional<CharacterKey> found;
  for (int code = 0; code < kKeyCodes; ++code) {
    const KeyRecord& r = records_[static_cast<std::size_t>(code)];
    if (r.caption == character) found = CharacterKey{static_cast<int16_t>(code), false, r.caption};
    if (r.shiftedCaption == character)
      found = CharacterKey{static_cast<int16_t>(code), true, r.caption};
  }
  return found;
}

void KeyCatalogue::captionButtons(Form& form) const {
  for (const KeyRecord& r : records_) {
    if (r.caption.empty()) continue;
    if (Control* button = form.find(control::kKey, r.button)) button->setCaption(r.caption);
  }
}

}  // namespace tavrin
