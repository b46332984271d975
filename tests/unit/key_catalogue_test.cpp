#include "core/key_catalogue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/form.h"

namespace tavrin {
namespace {

constexpr KeyboardLayout kUK = KeyboardLayout::kUnitedKingdom;
constexpr KeyboardLayout kUS = KeyboardLayout::kUnitedStates;

const char* name(KeyboardLayout layout) {
  return layout == kUS ? "US" : "UK";
}

KeyCatalogue built(KeyboardLayout layout) {
  KeyCatalogue catalogue;
  catalogue.build(layout);
  return catalogue;
}

TEST(KeyCatalogueTest, LayoutFromName) {
  struct Case {
    const char* name;
    KeyboardLayout expected;
  };
  const Case cases[] = {
      {"us", kUS},
      {"us(intl)", kUS},  // a variant of the United States layout
      {"us(dvorak)", kUS},
      {"us:2", kUS},  // group suffix
      {"US", kUS},
      {" us ", kUS},
      {"us,gb", kUS},  // a whole list: its first entry
                       // counts
      {"gb,us", kUK},
      {"gb", kUK},
      {"gb(extd)", kUK},
      {"", kUK},
      {"de", kUK},
      {"usa", kUK},  // only the base name "us" itself
      {"ru(us)", kUK},
      {",us", kUK},
  };
  for (const Case& c : cases) EXPECT_EQ(layoutFromName(c.name), c.expected) << '"' << c.name << '"';
}

TEST(KeyCatalogueTest, BuildRemembersTheLayout) {
  EXPECT_EQ(built(kUK).layout(), kUK);
  EXPECT_EQ(built(kUS).layout(), kUS);
}

TEST(KeyCatalogueTest, UnitedKingdomAndUnitedStatesDifferences) {
  struct Case {
    KeyboardLayout layout;
    int code;
    std::string caption, shiftedCaption;
    int button;
    std::string promptKey, shiftedPromptKey;
  };
  const Case cases[] = {
      {kUK, 192, "'", "@", 39, "a_39", "a_64"},
      {kUS, 192, "`", "~", 0, "a_96", "a_126"},
      {kUK, 222, "#", "~", 40, "a_35", "a_126"},
      {kUS, 222, "'", "\"", 39, "a_39", "a_34"},
      {kUK, 220, "\\", "|", 42, "a_92", "a_124"},
      {kUS, 220, "\\", "|", 40, "a_92", "a_124"},
      {kUK, 226, "", "", 0, "", ""},
      {kUS, 226, "\\", "|", 42, "a_92", "a_124"},
      {kUK, 50, "2", "\"", 2, "a_50", "a_34"},
      {kUS, 50, "2", "@", 2, "a_50", "a_64"},
      {kUK, 51, "3", "\xA3", 3, "a_51", "k_pound"},
      {kUS, 51, "3", "#", 3, "a_51", "a_35"},
      // The back-quote key keeps its record on both layouts.
      {kUK, 223, "`", "\xAC", 0, "a_96", "notdefined"},
      {kUS, 223, "`", "\xAC", 0, "a_96", "notdefined"},
  };
  for (const Case& c : cases) {
    const KeyCatalogue catalogue = built(c.layout);
    const KeyRecord& r = catalogue.record(c.code);
    SCOPED_TRACE(std::string(name(c.layout)) + " code " + std::to_string(c.code));
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.shiftedCaption, c.shiftedCaption);
    EXPECT_EQ(r.button, c.button);
    EXPECT_EQ(r.promptKey, c.promptKey);
    EXPECT_EQ(r.shiftedPromptKey, c.shiftedPromptKey);
  }
}

TEST(KeyCatalogueTest, BuildingAgainStartsFromEmptyTables) {
  KeyCatalogue catalogue;
  catalogue.build(kUS);
  catalogue.build(kUK);
  EXPECT_EQ(catalogue.record(192).caption, "'");
  EXPECT_TRUE(catalogue.record(226).promptKey.empty());
  EXPECT_EQ(catalogue.record(50).shiftedCaption, "\"");
}

TEST(KeyCatalogueTest, PromptKeyOfAKeyPress) {
  struct Case {
    KeyboardLayout layout;
    int code;
    int16_t modifiers;
    std::string_view expected;
  };
  const Case cases[] = {
      {kUK, 186, 0, "a_59"},
      {kUK, 186, 1, "a_58"},  // Colon
      {kUK, 186, 3, "a_58"},  // Shift with Ctrl still counts as Shift
      {kUK, 186, 2, "a_59"},
      {kUK, 110, 0, "a_46"},  // keypad point
      {kUK, 110, 1, "a_46"},  // no shifted prompt: the plain one
      {kUK, 223, 1, "notdefined"},
      {kUK, 65, 0, "a_97"},
      {kUK, 65, 1, "a_65"},
      {kUK, 48, 1, "a_41"},
      {kUK, 51, 1, "k_pound"},
      {kUS, 51, 1, "a_35"},
      {kUK, 16, 1, "k_shift"},
      {kUK, 13, 0, "k_enter"},
      {kUK, 18, 4, "k_alt"},
      {kUK, 240, 0, "k_esc"},
      {kUK, 246, 0, "k_rwin"},
      {kUK, 19, 0, "k_pause"},
      {kUK, 0, 0, ""},  // never filled: says nothing
      {kUK, 108, 0, ""},
      {kUK, 256, 1, ""},
      {kUK, -1, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(built(c.layout).promptKeyOf(c.code, c.modifiers), c.expected)
        << name(c.layout) << " code " << c.code << " modifiers " << c.modifiers;
}

TEST(KeyCatalogueTest, LettersFollowOneRule) {
  const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  for (KeyboardLayout layout : {kUK, kUS}) {
    const KeyCatalogue catalogue = built(layout);
    for (std::size_t i = 0; i < order.size(); ++i) {
      const char upper = order[i];
      const char lower = static_cast<char>(upper - 'A' + 'a');
      const int expectedButton = i < 10   ? 15 + int(i)
                                 : i < 19 ? 29 + int(i) - 10
                                          : 43 + int(i) - 19;
      const KeyRecord& r = catalogue.record(upper);
      SCOPED_TRACE(std::string(name(layout)) + " letter " + upper);
      EXPECT_EQ(r.caption, std::string(1, lower));
      EXPECT_EQ(r.shiftedCaption, std::string(1, upper));
      EXPECT_EQ(r.button, expectedButton);
      EXPECT_EQ(r.promptKey, "a_" + std::to_string(int(lower)));
      EXPECT_EQ(r.shiftedPromptKey, "a_" + std::to_string(int(upper)));
      EXPECT_EQ(catalogue.character(lower).button, expectedButton);
      EXPECT_EQ(catalogue.character(lower).needsShift, 0);
      EXPECT_EQ(catalogue.character(upper).button, expectedButton);
      EXPECT_EQ(catalogue.character(upper).needsShift, 1);
    }
  }
}

TEST(KeyCatalogueTest, DigitKeys) {
  struct Case {
    int code;
    const char* caption;
    int button;
    const char* shiftedCaption;
    const char* shiftedPromptKey;
  };
  const Case cases[] = {
      {49, "1", 1, "!", "a_33"},  {50, "2", 2, "\"", "a_34"}, {51, "3", 3, "\xA3", "k_pound"},
      {52, "4", 4, "$", "a_36"},  {53, "5", 5, "%", "a_37"},  {54, "6", 6, "^", "a_94"},
      {55, "7", 7, "&", "a_38"},  {56, "8", 8, "*", "a_42"},  {57, "9", 9, "(", "a_40"},
      {48, "0", 10, ")", "a_41"},
  };
  const KeyCatalogue catalogue = built(kUK);
  for (const Case& c : cases) {
    const KeyRecord& r = catalogue.record(c.code);
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.button, c.button);
    EXPECT_EQ(r.promptKey, "a_" + std::to_string(c.code));
    EXPECT_EQ(r.shiftedCaption, c.shiftedCaption);
    EXPECT_EQ(r.shiftedPromptKey, c.shiftedPromptKey);
  }
}

TEST(KeyCatalogueTest, RecordsOutsideTheTableAreEmpty) {
  const KeyCatalogue catalogue = built(kUK);
  for (int code : {-32768, -1, 256, 1000}) {
    const KeyRecord& r = catalogue.record(code);
    EXPECT_TRUE(r.caption.empty() && r.shiftedCaption.empty() && r.promptKey.empty() &&
                r.shiftedPromptKey.empty())
        << code;
    EXPECT_EQ(r.button, 0) << code;
  }
}

TEST(KeyCatalogueTest, LeftHandModifierAndLockButtonsAreNamedByNoRecord) {
  for (KeyboardLayout layout : {kUK, kUS}) {
    const KeyCatalogue catalogue = built(layout);
    for (int code = 0; code < KeyCatalogue::kKeyCodes; ++code) {
      const int button = catalogue.record(code).button;
      EXPECT_TRUE(button >= 0 && button <= 88) << code;
      for (int unused : {41, 54, 56, 62, 63, 64, 88})
        EXPECT_NE(button, unused) << name(layout) << " code " << code;
    }
  }
}

// A form holding the on-screen keyboard with its design captions ("d<n>", and "Shift" on the
// left Shift button).
void addKeyboard(Form& form) {
  for (int i = 0; i <= 88; ++i)
    form.add(ControlKind::kButton, "kbd", i)
        .setCaption(i == 41 ? "Shift" : "d" + std::to_string(i));
}

TEST(KeyCatalogueTest, ButtonCaptions) {
  struct Case {
    KeyboardLayout layout;
    int button;
    std::string caption;
  };
  const Case cases[] = {
      {kUK, 58, "Alt Gr"}, {kUK, 55, "\xB7"},   {kUK, 59, "\xB7"},  {kUK, 60, "\xB7"},
      {kUK, 41, "Shift"},  {kUK, 53, "Shift"},  {kUK, 61, "Ctrl"},  {kUK, 54, "d54"},
      {kUK, 56, "d56"},    {kUK, 62, "d62"},    {kUK, 63, "d63"},   {kUK, 64, "d64"},
      {kUK, 88, "d88"},    {kUK, 0, "`"},       {kUK, 15, "q"},     {kUK, 29, "a"},
      {kUK, 3, "3"},       {kUK, 10, "0"},      {kUK, 57, "Space"}, {kUK, 87, "F12"},
      {kUK, 39, "'"},      {kUK, 40, "#"},      {kUK, 42, "\\"},    {kUK, 13, "Back"},
      {kUK, 71, "d71"},  // the arrows have no caption in any record
      {kUS, 39, "'"},      {kUS, 40, "\\"},     {kUS, 42, "\\"},    {kUS, 0, "`"},
      {kUS, 41, "Shift"},  {kUS, 58, "Alt Gr"},
  };
  for (const Case& c : cases) {
    Form form{"x"};
    addKeyboard(form);
    built(c.layout).captionButtons(form);
    EXPECT_EQ(form("kbd", c.button).caption(), c.caption)
        << name(c.layout) << " button " << c.button;
  }
}

TEST(KeyCatalogueTest, CaptioningSkipsButtonsTheFormLacks) {
  Form form{"x"};
  form.add(ControlKind::kButton, "kbd", 15).setCaption("Q");
  built(kUK).captionButtons(form);
  EXPECT_EQ(form("kbd", 15).caption(), "q");
  EXPECT_EQ(form.controls().size(), 1u);
}

TEST(KeyCatalogueTest, CharacterTable) {
  struct Case {
    int code;
    int button;
    int needsShift;
  };
  const Case both[] = {
      {'!', 1, 1},  {'1', 1, 0},  {'0', 10, 0}, {')', 10, 1}, {8, 13, 0},    {9, 14, 0},
      {13, 27, 0},  {' ', 57, 0}, {'-', 11, 0}, {'_', 11, 1}, {'\'', 39, 0}, {'?', 52, 1},
      {'`', 0, 0},   // the back-quote is on button 0
      {0xA3, 0, 0},  // nor the pound sign, which lies above the table
      {'3', 3, 0},  {128, 0, 0},  {0, 0, 0},    {-1, 0, 0},   {129, 0, 0},   {255, 0, 0},
  };
  // The characters whose keys differ: each is found where that keyboard has it.
  const Case unitedKingdom[] = {{'"', 2, 1},  {'@', 39, 1},  {'#', 40, 0},
                                {'~', 40, 1}, {'\\', 42, 0}, {'|', 42, 1}};
  const Case unitedStates[] = {{'"', 39, 1}, {'@', 2, 1},   {'#', 3, 1},
                               {'~', 0, 1},  {'\\', 42, 0}, {'|', 42, 1}};
  auto check = [](KeyboardLayout layout, const auto& cases) {
    const KeyCatalogue catalogue = built(layout);
    for (const Case& c : cases) {
      const CharacterEntry& e = catalogue.character(c.code);
      EXPECT_EQ(e.button, c.button) << name(layout) << " character " << c.code;
      EXPECT_EQ(e.needsShift, c.needsShift) << name(layout) << " character " << c.code;
    }
  };
  for (KeyboardLayout layout : {kUK, kUS}) check(layout, both);
  check(kUK, unitedKingdom);
  check(kUS, unitedStates);
}

TEST(KeyCatalogueTest, KeyOfCharacter) {
  struct Case {
    KeyboardLayout layout;
    std::string character;
    std::optional<int> keyCode;
    bool shifted;
    std::string baseCaption;
  };
  const Case cases[] = {
      {kUK, "\\", 220, false, "\\"},
      {kUS, "\\", 226, false, "\\"},  // 220 and 226 both match; the higher code wins
      {kUK, "|", 220, true, "\\"},
      {kUS, "|", 226, true, "\\"},
      {kUK, "\"", 50, true, "2"},
      {kUS, "\"", 222, true, "'"},
      {kUK, "@", 192, true, "'"},
      {kUS, "@", 50, true, "2"},
      {kUK, "'", 192, false, "'"},
      {kUS, "'", 222, false, "'"},
      {kUS, "`", 223, false, "`"},  // 192 matches too, 223 comes later
      {kUK, "\xA3", 51, true, "3"},
      {kUK, "a", 65, false, "a"},
      {kUK, "A", 65, true, "a"},
      {kUK, "?", 191, true, "/"},
      {kUK, "Esc", 27, false, "Esc"},
      {kUK, "esc", std::nullopt, false, ""},  // case counts
      {kUK, "ab", std::nullopt, false, ""},
      {kUK, "", std::nullopt, false, ""},
      {kUK, "\xAC", 223, true, "`"},
  };
  for (const Case& c : cases) {
    const std::optional<CharacterKey> key = built(c.layout).keyOfCharacter(c.character);
    SCOPED_TRACE(std::string(name(c.layout)) + " \"" + c.character + "\"");
    ASSERT_EQ(key.has_value(), c.keyCode.has_value());
    if (!key) continue;
    EXPECT_EQ(key->keyCode, *c.keyCode);
    EXPECT_EQ(key->shifted, c.shifted);
    EXPECT_EQ(key->baseCaption, c.baseCaption);
  }
}

TEST(KeyCatalogueTest, KeyCodeOfButton) {
  struct Case {
    KeyboardLayout layout;
    int button;
    int keyCode;
  };
  const Case cases[] = {
      {kUK, 41, 0},
      {kUK, 54, 0},
      {kUK, 56, 0},
      {kUK, 62, 0},
      {kUK, 88, 0},
      {kUK, 89, 0},
      {kUK, -1, 0},
      {kUK, 29, 65},
      {kUK, 57, 32},
      {kUK, 53, 16},
      {kUK, 14, 255},  // Tab, and the synthetic Tab codes above it
      {kUK, 75, 253},
      {kUK, 59, 246},
      {kUK, 55, 245},
      {kUK, 71, 248},
      {kUK, 79, 242},
      {kUK, 39, 192},
      {kUS, 39, 222},
      {kUK, 40, 222},
      {kUS, 40, 220},
      {kUK, 42, 220},
      {kUS, 42, 226},
      // Every record without a button carries button 0, so button 0 resolves to the highest
      // code with an empty or buttonless record.
      {kUK, 0, 238},
      {kUS, 0, 238},
  };
  for (const Case& c : cases)
    EXPECT_EQ(built(c.layout).keyCodeOfButton(c.button), c.keyCode)
        << name(c.layout) << " button " << c.button;
}

TEST(KeyCatalogueTest, Shortcuts) {
  struct Case {
    int entry;
    std::string label;
    int keyCode;
    int modifiers;
  };
  const Case cases[] = {
      {1, "Tab", 239, 0},
      {2, "Enter", 13, 0},
      {11, "Win", 245, 0},
      {12, "Shift-Up", 248, 1},
      {16, "Shift-Enter", 13, 1},
      {26, "Ctrl-S", 83, 2},
      {30, "Ctrl-Esc", 252, 2},
      {40, "Ctrl-F4", 115, 2},
      {43, "Alt-Tab", 255, 4},
      {48, "Alt-F4", 242, 4},
      {0, "", 0, 0},
      {49, "", 0, 0},
      {-5, "", 0, 0},
  };
  const KeyCatalogue catalogue = built(kUK);
  for (const Case& c : cases) {
    const Shortcut& s = catalogue.shortcut(c.entry);
    EXPECT_EQ(s.label, c.label) << c.entry;
    EXPECT_EQ(s.keyCode, c.keyCode) << c.entry;
    EXPECT_EQ(s.modifiers, c.modifiers) << c.entry;
  }
}

TEST(KeyCatalogueTest, EveryShortcutIsAKeyThatLightsAButton) {
  for (KeyboardLayout layout : {kUK, kUS}) {
    const KeyCatalogue catalogue = built(layout);
    for (int entry = 1; entry <= KeyCatalogue::kShortcuts; ++entry) {
      const Shortcut& s = catalogue.shortcut(entry);
      EXPECT_FALSE(s.label.empty()) << entry;
      EXPECT_NE(catalogue.record(s.keyCode).button, 0) << entry;
      EXPECT_FALSE(catalogue.record(s.keyCode).promptKey.empty()) << entry;
      EXPECT_TRUE(s.modifiers == 0 || s.modifiers == 1 || s.modifiers == 2 || s.modifiers == 4)
          << entry;
    }
  }
}

TEST(KeyCatalogueTest, Hints) {
  struct Case {
    int code;
    std::string_view hand, finger, row;
  };
  const Case cases[] = {
      {'F', "left", "index", "home"},
      {'A', "left", "little", "home"},
      {'1', "left", "little", "number"},
      {'P', "right", "little", "top"},
      {'E', "left", "middle", "top"},
      {'X', "left", "ring", "bottom"},
      {'B', "left", "index", "bottom"},
      {'J', "right", "index", "home"},
      {'L', "right", "ring", "home"},
      {'6', "right", "index", "number"},
      {'0', "right", "little", "number"},
      {186, "right", "little", "home"},
      {188, "right", "middle", "bottom"},
      {226, "left", "little", "bottom"},
      {27, "left", "little", "function"},
      {113, "left", "ring", "function"},
      {123, "right", "little", "function"},
      {8, "right", "little", "number"},
      {9, "left", "little", "top"},
      {18, "right", "index", "bottom"},
      {32, "right", "index", "home"},
      {0, "right", "index", "home"},
      {255, "right", "index", "home"},
      {256, "", "", ""},
      {-1, "", "", ""},
  };
  const KeyCatalogue catalogue = built(kUK);
  for (const Case& c : cases) {
    const KeyHint h = catalogue.hint(c.code);
    EXPECT_EQ(h.hand, c.hand) << c.code;
    EXPECT_EQ(h.finger, c.finger) << c.code;
    EXPECT_EQ(h.row, c.row) << c.code;
  }
}

TEST(KeyCatalogueTest, EmptyBeforeBuild) {
  const KeyCatalogue catalogue;
  EXPECT_TRUE(catalogue.record(65).caption.empty());
  EXPECT_EQ(catalogue.character('a').button, 0);
  EXPECT_TRUE(catalogue.shortcut(1).label.empty());
  EXPECT_FALSE(catalogue.keyOfCharacter("a").has_value());
}

}  // namespace
}  // namespace tavrin
