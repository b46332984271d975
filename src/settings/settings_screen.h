#pragma once
// The spoken settings screen (key click, voice, speed).
namespace tavrin {

struct Tutor;

// Opens the settings screen in front of the main window.
void openSettingsScreen(Tutor& tutor);

}  // namespace tavrin
