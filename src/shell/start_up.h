#pragma once
// Bringing the main window up, the welcome, the return from the settings, and the ways
// out: F12 (`leaveToMenu`) and the Exit line.
#include <string>

namespace tavrin {

struct Tutor;

void startTutor(Tutor& tutor);
// A learner was chosen at the first question: their settings are read and applied, their lists
// used, and the main menu and the welcome follow, with their name.
void learnerChosen(Tutor& tutor, const std::string& shownName);
// The learner switched keyboard layout while the tutor runs: the key tables and the on-screen
// keyboard follow it (called before each key is handled).
void followLayout(Tutor& tutor);
// The one-shot welcome half a second after start-up.
void onWelcomeTick(Tutor& tutor);
// Back from the settings: the main window's screen in front again, the menu settled, shown and
// said at once, and the voice and lists the settings chose taken up.
void returnFromSettings(Tutor& tutor);
// Back at the main menu from a section: it is on the screen and said ("menu"), heard at once
// after what was cut.
void showMenuAgain(Tutor& tutor);
// F12: resume a paused program, return from a section to the menu, or leave from the menu.
void leaveToMenu(Tutor& tutor);
// The Exit line of the main menu.
void leaveByExitLine(Tutor& tutor);
// The desktop asked the window to close: what is queued is cut short, "Goodbye" is said and the
// programme ends.
void leaveOnCloseRequest(Tutor& tutor);

}  // namespace tavrin
