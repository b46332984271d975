// What a desktop asks of the tutor's X11 window, done as another X client would:
//   x11_probe grab         exits 0 when it could grab the keyboard, 1 when someone else holds it
//   x11_probe ping WINDOW  sends the window manager's _NET_WM_PING to WINDOW (an id, as xdotool
//                          prints it) and waits up to a second for the answer; prints the time
//                          taken and exits 0 when answered, 1 when not
//   x11_probe close WINDOW asks WINDOW to close, as a window manager's close button does
//                          (WM_DELETE_WINDOW)
// Exits 2 when there is no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int grab(Display* d) {
  const int result =
      XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  std::printf("%s\n", result == GrabSuccess ? "grabbed" : "held by another client");
  return result == GrabSuccess ? 0 : 1;
}

bool takesPartInPings(Display* d, Window w, Atom ping) {
  Atom* protocols = nullptr;
  int count = 0;
  bool found = false;
  if (XGetWMProtocols(d, w, &protocols, &count)) {
    for (int i = 0; i < count; ++i) found = found || protocols[i] == ping;
    XFree(protocols);
  }
  return found;
}

// As a window manager does: the ping goes to the window, the answer comes back to the root
// window, where the window manager listens for substructure events.
int ping(Display* d, Window w) {
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom pingAtom = XInternAtom(d, "_NET_WM_PING", False);
  if (!takesPartInPings(d, w, pingAtom)) {
    std::printf("the window does not take part in pings\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  const long stamp = 0x5a5a00 + (std::rand() & 0xff);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(pingAtom);
  e.xclient.data.l[1] = stamp;
  e.xclient.data.l[2] = long(w);
  const auto start = std::chrono::steady_clock::now();
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  const auto deadline = start + std::chrono::seconds(1);
  for (;;) {
    while (XPending(d)) {
      XEvent answer;
      XNextEvent(d, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          Atom(answer.xclient.data.l[0]) == pingAtom && answer.xclient.data.l[1] == stamp) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        std::printf("answered in %lld ms\n", static_cast<long long>(ms));
        return 0;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, int(left.count()));
  }
  std::printf("no answer within a second\n");
  return 1;
}

int close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  int status = 2;
  if (argc == 2 && std::strcmp(argv[1], "grab") == 0) {
    status = grab(d);
  } else if (argc == 3 && std::strcmp(argv[1], "ping") == 0) {
    status = ping(d, Window(std::strtoul(argv[2], nullptr, 0)));
  } else if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    status = close(d, Window(std::strtoul(argv[2], nullptr, 0)));
  } else {
    std::fprintf(stderr,
                 "usage: x11_probe grab | x11_probe ping WINDOW | x11_probe close WINDOW\n");
  }
  XCloseDisplay(d);
  return status;
}
