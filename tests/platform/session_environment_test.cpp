#include "platform/sdl/session_environment.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../unit/temp_folder.h"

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
  EXPECT_EQ(silentDisplayReason({.x11Display = ":9"}, 10),
            "the display (DISPLAY=:9) did not answer within 10 s");
}

TEST(SessionEnvironment, PulseAudioIsLeftOutOnlyWhereLookingForItWouldLitterTheHome) {
  const std::vector<std::string> sdl = {"pipewire", "pulseaudio", "alsa", "jack", "disk", "dummy"};
  struct Case {
    const char* what;
    SessionEnvironment session;
    const char* drivers;
  };
  const Case cases[] = {
      {"no runtime folder, no server", {}, "pipewire,alsa,jack"},
      {"a desktop session (libpulse keeps to its runtime folder)",
       {.runtimeDir = "/run/user/1000"},
       ""},
      {"a server named", {.pulseServer = "unix:/srv/pulse/native"}, ""},
      {"a server's socket found", {.pulseSocket = true}, ""},
      {"the learner asks for a driver", {.audioDriver = "pulseaudio"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(audioDriversToTry(c.session, sdl), c.drivers);
  }
}

// Sets variables for one test and puts back what was there.
class Variables {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Variables() {
    for (const auto& [name, old] : saved_) {
      if (old)
        setenv(name.c_str(), old->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SessionEnvironment, APulseServerStartedWithoutARuntimeFolderIsFoundAndNothingIsMade) {
  testing::TempFolder home;
  Variables v;
  v.set("HOME", home.path.c_str());
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER", "PULSE_RUNTIME_PATH"})
    v.set(name, nullptr);
  if (SessionEnvironment::current().pulseSocket) GTEST_SKIP() << "a system-wide server runs here";
  // Looking leaves the home as it was.
  EXPECT_FALSE(std::filesystem::exists(home.path / ".config"));

  // Such a server keeps its socket behind the link libpulse makes in ~/.config/pulse.
  const std::filesystem::path runtime = home.path / "pulse-runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(home.path / ".config/pulse");
  std::filesystem::create_directory_symlink(runtime, home.path / ".config/pulse/0123abcd-runtime");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string native = (runtime / "native").string();
  ASSERT_LT(native.size(), sizeof address.sun_path);
  native.copy(address.sun_path, native.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_TRUE(SessionEnvironment::current().pulseSocket);
  EXPECT_TRUE(pulseServerFound(SessionEnvironment::current()));
  close(listener);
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
