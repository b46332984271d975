#pragma once
// The names of the controls on the tutor's two screens. Scripts, transcripts and dumps write
// these strings, so they stay as they are; the code uses the constants, so a misspelt name
// fails the build instead of the line that looks it up. docs/architecture.md lists them beside
// the names issues use.
#include <string_view>

namespace tavrin::control {

// The main window.
inline constexpr std::string_view kMenuPicture = "Image1";    // the keyboard behind the main menu
inline constexpr std::string_view kPausePicture = "Image2";   // covers the screen while paused
inline constexpr std::string_view kLowerPanel = "Shape1";     // behind the keyboard or the cell
inline constexpr std::string_view kBarPanel = "Shape2";       // behind the part bar
inline constexpr std::string_view kMenuHighlight = "Shape3";  // frames the chosen menu line
inline constexpr std::string_view kItem = "lblBC";  // the large item, word, answer or accuracy
inline constexpr std::string_view kLetter = "lblLetter";  // a large letter, never shown
inline constexpr std::string_view kTitle = "lblTitle";
inline constexpr std::string_view kPartText = "lblPart";  // a part's instructions; a proverb
inline constexpr std::string_view kMenuLine = "lblMenu";  // 0..6; the spelling menu's lines
inline constexpr std::string_view kScore = "lblScore";
inline constexpr std::string_view kClock = "lblTime";   // a run's clock; a question's number
inline constexpr std::string_view kPartBar = "lblBar";  // 0..4: Practice to Remedial
inline constexpr std::string_view kPartBarFrame = "shpBar";
inline constexpr std::string_view kBrailleBlock = "block";  // the drawn Braille cell
inline constexpr std::string_view kBrailleDot = "Dot";      // 0..5: dots 1 to 6
inline constexpr std::string_view kKey = "kbd";             // 0..88: the on-screen keyboard
inline constexpr std::string_view kBeginButton = "cmdBegin";
inline constexpr std::string_view kExitButton = "cmdhide";     // "Press F12 to exit"
inline constexpr std::string_view kChordEntry = "txtperkins";  // takes the Braille chords
inline constexpr std::string_view kExitHint = "Label3";        // "F12 = exit"
inline constexpr std::string_view kHelpHint = "Label4";        // "F1 = help"
inline constexpr std::string_view kMessage = "Label5";         // the status line's message
inline constexpr std::string_view kTick = "imgTick";
inline constexpr std::string_view kCross = "imgCross";

// The settings screen.
namespace settings {
inline constexpr std::string_view kBackground = "picbox";
inline constexpr std::string_view kTitle = "lblTitle";
inline constexpr std::string_view kSubtitle = "lblSubtitle";
// Rows 0..2: key click, voice, speed; then a row for each kind of the class's own lists found.
inline constexpr std::string_view kRowFrame = "shpOption";
inline constexpr std::string_view kRowBar = "shpBar";
inline constexpr std::string_view kLeftArrow = "cmdLeft";
inline constexpr std::string_view kRightArrow = "cmdRight";
inline constexpr std::string_view kRowName = "lblOption";
inline constexpr std::string_view kKeyClickValue = "lblKeyclick";
inline constexpr std::string_view kVoiceValue = "lblVoice";
inline constexpr std::string_view kSpeedValue = "lblSpeed";
inline constexpr std::string_view kListValue = "lblList";  // 0..: the list rows' values
inline constexpr std::string_view kSaveAndExit = "cmdExit";
inline constexpr std::string_view kFootnote = "lblUser";  // beneath the save button, empty
inline constexpr std::string_view kKeyHint = "lblKeys";   // the status line: the keys to use
}  // namespace settings

}  // namespace tavrin::control
