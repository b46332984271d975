#include "platform/sdl/session_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tavrin {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

// libwayland connects to $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY (wayland-0 when unset), to an
// absolute WAYLAND_DISPLAY, or to an inherited WAYLAND_SOCKET.
bool waylandReachable(const SessionEnvironment& s) {
  return !s.waylandSocket.empty() || s.waylandDisplay.starts_with('/') || !s.runtimeDir.empty();
}

std::string noDisplayReason(const SessionEnvironment& s) {
  if (s.x11Display.empty() && s.waylandDisplay.empty() && s.waylandSocket.empty())
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  std::string named;
  if (!s.x11Display.empty()) named = "DISPLAY=" + s.x11Display;
  if (!s.waylandDisplay.empty())
    named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + s.waylandDisplay;
  if (named.empty()) named = "WAYLAND_SOCKET";
  return "no X11 or Wayland display answers (" + named + ")";
}

SessionEnvironment SessionEnvironment::current() {
  SessionEnvironment s;
  s.videoDriver = variable("SDL_VIDEODRIVER");
  s.x11Display = variable("DISPLAY");
  s.waylandDisplay = variable("WAYLAND_DISPLAY");
  s.waylandSocket = variable("WAYLAND_SOCKET");
  s.runtimeDir = variable("XDG_RUNTIME_DIR");
  s.sessionBusAddress = variable("DBUS_SESSION_BUS_ADDRESS");
  struct stat bus;
  s.userBusSocket = !s.runtimeDir.empty() && stat((s.runtimeDir + "/bus").c_str(), &bus) == 0 &&
                    S_ISSOCK(bus.st_mode) && bus.st_uid == getuid();
  return s;
}

std::string videoDriversToTry(const SessionEnvironment& s) {
  if (!s.videoDriver.empty()) return {};
  return waylandReachable(s) ? "wayland,x11" : "x11";
}

bool waylandExpected(const SessionEnvironment& s) {
  if (!s.videoDriver.empty()) return s.videoDriver.starts_with("wayland");
  return !s.waylandSocket.empty() || !s.waylandDisplay.empty();
}

bool sessionBusFound(const SessionEnvironment& s) {
  return !s.sessionBusAddress.empty() || s.userBusSocket;
}

}  // namespace tavrin
