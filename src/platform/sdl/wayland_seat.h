#pragma once
// A look at the compositor's seat before SDL opens its window there. SDL 2.26 crashes opening a
// window on a seat that has no keyboard (fixed upstream in 2.30.1), and a keyboard tutor has
// nothing to do without one: a kiosk's seat, weston's headless one, or a keyboard not yet
// plugged in. The tutor waits a few seconds for one to appear, then says so.
#include <chrono>
#include <string>

struct wl_display;

namespace tavrin {

// Whether the seat of the compositor at `display` has a keyboard, waiting up to `wait` for one
// (a compositor may have no seat at all until an input device comes).
bool waylandSeatHasKeyboard(wl_display* display, std::chrono::milliseconds wait);

inline constexpr std::chrono::milliseconds kKeyboardWait{5000};

}  // namespace tavrin
