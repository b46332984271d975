#include "platform/sdl/session_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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

std::string displaysNamed(const SessionEnvironment& s) {
  std::string named;
  if (!s.x11Display.empty()) named = "DISPLAY=" + s.x11Display;
  if (!s.waylandDisplay.empty())
    named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + s.waylandDisplay;
  if (!s.waylandSocket.empty())
    named += (named.empty() ? "" : ", ") + std::string("WAYLAND_SOCKET");
  return named;
}

std::string noDisplayReason(const SessionEnvironment& s) {
  const std::string named = displaysNamed(s);
  if (named.empty()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return "no X11 or Wayland display answers (" + named + ")";
}

std::string silentDisplayReason(const SessionEnvironment& s, int seconds) {
  const std::string named = displaysNamed(s);
  return "the display " + (named.empty() ? std::string() : "(" + named + ") ") +
         "did not answer within " + std::to_string(seconds) + " s";
}

namespace {

// The sockets libpulse tries when no server is named: its runtime folder ($PULSE_RUNTIME_PATH,
// else $XDG_RUNTIME_DIR/pulse, else the ~/.config/pulse/*-runtime link it makes), then the
// system-wide server's.
bool pulseSocketStands(const std::string& runtimeDir) {
  const auto isSocket = [](const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode);
  };
  const std::string runtimePath = variable("PULSE_RUNTIME_PATH");
  if (!runtimePath.empty() && isSocket(runtimePath + "/native")) return true;
  if (!runtimeDir.empty() && isSocket(runtimeDir + "/pulse/native")) return true;
  std::string config = variable("XDG_CONFIG_HOME");
  if (config.empty() && !variable("HOME").empty()) config = variable("HOME") + "/.config";
  if (!config.empty()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(config + "/pulse", ec))
      if (entry.path().filename().string().ends_with("-runtime") &&
          isSocket(entry.path().string() + "/native"))
        return true;
  }
  return isSocket("/run/pulse/native") || isSocket("/var/run/pulse/native");
}

}  // namespace

SessionEnvironment SessionEnvironment::current() {
  SessionEnvironment s;
  s.videoDriver = variable("SDL_VIDEODRIVER");
  s.audioDriver = variable("SDL_AUDIODRIVER");
  s.x11Display = variable("DISPLAY");
  s.waylandDisplay = variable("WAYLAND_DISPLAY");
  s.waylandSocket = variable("WAYLAND_SOCKET");
  s.runtimeDir = variable("XDG_RUNTIME_DIR");
  s.sessionBusAddress = variable("DBUS_SESSION_BUS_ADDRESS");
  struct stat bus;
  s.userBusSocket = !s.runtimeDir.empty() && stat((s.runtimeDir + "/bus").c_str(), &bus) == 0 &&
                    S_ISSOCK(bus.st_mode) && bus.st_uid == getuid();
  s.pulseServer = variable("PULSE_SERVER");
  s.pulseSocket = pulseSocketStands(s.runtimeDir);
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

bool pulseServerFound(const SessionEnvironment& s) {
  return !s.pulseServer.empty() || s.pulseSocket;
}

std::string audioDriversToTry(const SessionEnvironment& s,
                              const std::vector<std::string>& available) {
  if (!s.audioDriver.empty() || !s.runtimeDir.empty() || pulseServerFound(s)) return {};
  std::string drivers;
  for (const std::string& d : available) {
    // SDL tries the dummy and disk drivers only when asked for them by name.
    if (d == "pulseaudio" || d == "dummy" || d == "disk") continue;
    drivers += (drivers.empty() ? "" : ",") + d;
  }
  return drivers;
}

bool sessionBusFound(const SessionEnvironment& s) {
  return !s.sessionBusAddress.empty() || s.userBusSocket;
}

}  // namespace tavrin
