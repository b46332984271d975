#pragma once
// What the learner's desktop session offers, read from the environment the way SDL, libwayland
// and libdbus read it, and what the tutor makes of it.
#include <string>
#include <vector>

namespace tavrin {

struct SessionEnvironment {
  std::string videoDriver = {};        // SDL_VIDEODRIVER
  std::string audioDriver = {};        // SDL_AUDIODRIVER
  std::string x11Display = {};         // DISPLAY
  std::string waylandDisplay = {};     // WAYLAND_DISPLAY
  std::string waylandSocket = {};      // WAYLAND_SOCKET
  std::string runtimeDir = {};         // XDG_RUNTIME_DIR
  std::string sessionBusAddress = {};  // DBUS_SESSION_BUS_ADDRESS
  bool userBusSocket = false;          // $XDG_RUNTIME_DIR/bus is a socket of this user
  std::string pulseServer = {};        // PULSE_SERVER
  bool pulseSocket = false;  // a PulseAudio (or PipeWire's) socket where libpulse looks for one

  static SessionEnvironment current();
};

// The video drivers SDL is asked to try, in order: native Wayland where a compositor can be
// reached (an X11 window there cannot keep the compositor's shortcuts from it), then X11. Never
// SDL's offscreen or dummy drivers, which would run the tutor unseen and deaf to keys. Empty
// when SDL_VIDEODRIVER decides.
std::string videoDriversToTry(const SessionEnvironment& session);

// Whether SDL may try a Wayland compositor: one can be reached only with WAYLAND_SOCKET, an
// absolute WAYLAND_DISPLAY or XDG_RUNTIME_DIR (libwayland prints an error of its own otherwise).
bool waylandReachable(const SessionEnvironment& session);

// Why no display could be opened, in the learner's words.
std::string noDisplayReason(const SessionEnvironment& session);
// Why opening the display was given up after `seconds`: it was there but never answered (a
// frozen display server).
std::string silentDisplayReason(const SessionEnvironment& session, int seconds);

// Whether the window will be a Wayland one, as far as the environment tells before SDL starts.
bool waylandExpected(const SessionEnvironment& session);

// Whether libpulse can find a sound server: one is named, or its socket stands where libpulse
// looks. Without XDG_RUNTIME_DIR, merely looking for one makes libpulse create ~/.config/pulse
// and a folder in /tmp.
bool pulseServerFound(const SessionEnvironment& session);

// The audio drivers SDL is asked to try, in its own order: all but the PulseAudio one where
// there is no XDG_RUNTIME_DIR and no server to be found (ALSA then plays where there is a sound
// card and no server). Empty when SDL_AUDIODRIVER decides or SDL's own choice stands.
// `available` lists SDL's drivers.
std::string audioDriversToTry(const SessionEnvironment& session,
                              const std::vector<std::string>& available);

// Whether libdbus finds a session bus without starting one: named in DBUS_SESSION_BUS_ADDRESS,
// or the user's socket in XDG_RUNTIME_DIR. Anywhere else it would start a bus of its own
// (dbus-launch --autolaunch and a dbus-daemon) that outlives the tutor.
bool sessionBusFound(const SessionEnvironment& session);

}  // namespace tavrin
