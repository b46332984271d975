// Another X client asking for the keyboard: exits 0 when it could grab it, 1 when someone else
// holds it, 2 when there is no display.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  int result =
      XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XCloseDisplay(d);
  std::printf("%s\n", result == GrabSuccess ? "grabbed" : "held by another client");
  return result == GrabSuccess ? 0 : 1;
}
