#pragma once
// The desktop's own questions about the keyboard, answered by ear. A desktop may ask the learner
// before it lets the tutor have the shortcut keys (GNOME shows a dialog), may refuse them, or
// may turn Alt+F4 into a request to close the window: the learner hears each of these, and
// nothing tells them to press a key that would answer the desktop's question wrongly.
#include "platform/keyboard.h"

namespace tavrin {

struct Tutor;

// The desktop's answer about the keyboard capture changed.
void onCaptureChanged(Tutor& tutor, CaptureState state);

// Whether a close request would be taken as the drilled Alt+F4 now: a keyboard section is open
// and the desktop has not given the tutor the keyboard (so Alt+F4 reached the desktop).
bool closeRequestIsAltF4(const Tutor& tutor);

// The desktop asked the window to close. In a keyboard section without the capture the first
// request only says that Alt+F4 would close the tutor and that pressing it again leaves; a
// second one within kCloseAgainMs leaves. Returns true when the tutor takes its leave.
bool onCloseRequest(Tutor& tutor);

inline constexpr int kCloseAgainMs = 5000;

}  // namespace tavrin
