#include "platform/sdl/session_environment.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(SessionEnvironment, WaylandFirstWhereACompositorCanBeReachedAndNeverAHeadlessDriver) {
  struct Case {
    const char* what;
    SessionEnvironment session;
    const char* drivers;
    bool wayland;
  };
  const Case cases[] = {
      {"GNOME on Wayland",
       {.waylandDisplay = "wayland-0", .runtimeDir = "/run/user/1000"},
       "wayland,x11",
       true},
      {"X11 desktop", {.runtimeDir = "/run/user/1000"}, "wayland,x11", false},
      {"bare X server, no runtime folder", {}, "x11", false},
      {"absolute Wayland socket path", {.waylandDisplay = "/tmp/w/wayland-1"}, "wayland,x11", true},
      {"inherited Wayland socket", {.waylandSocket = "5"}, "wayland,x11", true},
      {"the learner asks for X11",
       {.videoDriver = "x11", .waylandDisplay = "wayland-0", .runtimeDir = "/run/user/1000"},
       "",
       false},
      {"the learner asks for Wayland",
       {.videoDriver = "wayland", .runtimeDir = "/run/user/1000"},
       "",
       true},
      {"a developer asks for offscreen", {.videoDriver = "offscreen"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(videoDriversToTry(c.session), c.drivers);
    EXPECT_EQ(waylandExpected(c.session), c.wayland);
  }
}

TEST(SessionEnvironment, NoDisplayIsExplainedByWhatTheSessionNamed) {
  EXPECT_EQ(noDisplayReason({}), "neither DISPLAY nor WAYLAND_DISPLAY is set");
  EXPECT_EQ(noDisplayReason({.x11Display = ":9"}),
            "no X11 or Wayland display answers (DISPLAY=:9)");
  EXPECT_EQ(noDisplayReason({.x11Display = ":0", .waylandDisplay = "wayland-0"}),
            "no X11 or Wayland display answers (DISPLAY=:0, WAYLAND_DISPLAY=wayland-0)");
}

TEST(SessionEnvironment, ASessionBusIsOnlyFoundWhereOneRuns) {
  SessionEnvironment none;
  EXPECT_FALSE(sessionBusFound(none));
  SessionEnvironment named;
  named.sessionBusAddress = "unix:path=/run/user/1000/bus";
  EXPECT_TRUE(sessionBusFound(named));
  SessionEnvironment userSocket;
  userSocket.runtimeDir = "/run/user/1000";
  EXPECT_FALSE(sessionBusFound(userSocket));
  userSocket.userBusSocket = true;
  EXPECT_TRUE(sessionBusFound(userSocket));
}

}  // namespace
}  // namespace tavrin
