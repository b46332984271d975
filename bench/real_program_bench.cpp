// Benchmarks of the real programme under Xvfb (SDL's dummy audio driver): start-up (also with
// the default audio driver, which on a machine without a sound card probes and fails), latency
// from a key to its click, its spoken name and its frame, the click after a long silence, idle
// CPU and wake-ups, and resident memory.
// The programme reports its own moments through TAVRIN_TRACE_FD; the window's mapping is seen
// from outside, on the X display.
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"

using namespace tavrin::bench;

namespace {

double monotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Event {
  std::string name;
  double ms;
};

class Tutor {
 public:
  // `defaultAudio`: SDL chooses the audio driver as on a learner's desktop.
  Tutor(const std::string& binary, const std::string& display, const std::string& config,
        bool defaultAudio = false) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    started_ = monotonicMs();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      setenv("TAVRIN_TRACE_FD", "3", 1);
      setenv("DISPLAY", display.c_str(), 1);
      if (defaultAudio) {
        unsetenv("SDL_AUDIODRIVER");
      } else {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
      }
      // The real window on the benchmark's own X server, whatever the caller chose for others.
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      // Any results go to the scratch folder, never to the account's own history.
      setenv("XDG_DATA_HOME", config.c_str(), 1);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1), dup2(devnull, 2);
      execl(binary.c_str(), binary.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~Tutor() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    close(fd_);
  }
  double started() const { return started_; }
  pid_t pid() const { return pid_; }

  // Reads whatever the programme has reported.
  void drain() {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd_, buf, sizeof buf)) > 0) partial_.append(buf, size_t(n));
    size_t nl;
    while ((nl = partial_.find('\n')) != std::string::npos) {
      std::istringstream line(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
      Event e;
      long long ns;
      if (line >> e.name >> ns) {
        e.ms = ns / 1e6;
        events_.push_back(e);
      }
    }
  }
  // The first moment of each name reported so far.
  std::map<std::string, double> firstMoments() const {
    std::map<std::string, double> firsts;
    for (const Event& e : events_) firsts.emplace(e.name, e.ms);
    return firsts;
  }
  std::optional<double> first(const std::string& name, double after = 0) {
    drain();
    for (const Event& e : events_)
      if (e.name == name && e.ms >= after) return e.ms;
    return std::nullopt;
  }
  // Waits until `name` is reported (after `after`), up to `timeoutMs`.
  std::optional<double> waitFor(const std::string& name, double after, double timeoutMs) {
    const double end = monotonicMs() + timeoutMs;
    while (monotonicMs() < end) {
      if (auto t = first(name, after)) return t;
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, 5);
    }
    return std::nullopt;
  }
  // What each of the programme's threads has used so far: CPU time, to the nanosecond (the
  // scheduler's own account: /proc's tick counts are too coarse for a fraction of a per cent
  // over 20 s), and context switches, voluntary or not (every time a thread wakes up it is
  // switched in and out).
  struct ThreadUse {
    std::string name;
    double cpuSeconds = 0;
    long long switches = 0;
  };
  std::map<std::string, ThreadUse> threads() {
    std::map<std::string, ThreadUse> use;
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
      while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        ThreadUse& thread = use[entry->d_name];
        std::ifstream(task + "/comm") >> thread.name;
        long long runNs = 0;
        if (std::ifstream(task + "/schedstat") >> runNs) thread.cpuSeconds = double(runNs) / 1e9;
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
          if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
              line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            thread.switches += std::atoll(line.c_str() + line.find(':') + 1);
        }
      }
      closedir(dir);
    }
    return use;
  }
  double rssMb() {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  double started_ = 0;
  std::string partial_;
  std::vector<Event> events_;
};

// CPU and wake-ups of all the programme's threads over a stretch of time.
struct IdleUse {
  double cpuPercent = 0;
  double wakeupsPerSecond = 0;
  std::map<std::string, double> wakeupsByThreadName;
};

// Looked at every 100 ms, so that a thread that ends meanwhile (an audio device closed after a
// silence) is counted up to then.
IdleUse measureIdle(Tutor& t, double seconds) {
  std::map<std::string, Tutor::ThreadUse> last = t.threads();
  double cpu = 0;
  long long switches = 0;
  std::map<std::string, long long> byName;
  const double end = monotonicMs() + seconds * 1000;
  while (monotonicMs() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const auto& [id, now] : t.threads()) {
      const Tutor::ThreadUse before = last.count(id) ? last[id] : Tutor::ThreadUse{};
      cpu += now.cpuSeconds - before.cpuSeconds;
      switches += now.switches - before.switches;
      byName[now.name] += now.switches - before.switches;
      last[id] = now;
    }
  }
  IdleUse use;
  use.cpuPercent = cpu / seconds * 100.0;
  use.wakeupsPerSecond = double(switches) / seconds;
  for (const auto& [name, count] : byName) use.wakeupsByThreadName[name] = double(count) / seconds;
  return use;
}

// Which threads woke, for the reader of the benchmark's log.
void describe(const char* stretch, const IdleUse& use) {
  std::fprintf(stderr, "real_program_bench: wake-ups a second, %s:", stretch);
  for (const auto& [name, rate] : use.wakeupsByThreadName)
    std::fprintf(stderr, " %s %.1f", name.c_str(), rate);
  std::fprintf(stderr, "\n");
}

void key(const std::string& display, const std::string& keys) {
  std::string command = "DISPLAY=" + display + " xdotool key " + keys + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool failed: %s\n", keys.c_str());
}

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The window's MapNotify on the display, seen by another client.
std::optional<double> waitForMap(Display* d, double timeoutMs) {
  const double end = monotonicMs() + timeoutMs;
  while (monotonicMs() < end) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify) return monotonicMs();
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 1);
  }
  return std::nullopt;
}

}  // namespace

// Arguments: the programme to run (default: the build's own), and `--startup` to measure
// start-up alone (about 15 s instead of several minutes: for comparing two builds in turns).
int main(int argc, char** argv) {
  std::string binary;
  bool startupOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--startup") == 0) {
      startupOnly = true;
    } else {
      binary = argv[i];
    }
  }
  if (binary.empty()) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    std::string dir = self;
    binary = dir.substr(0, dir.rfind('/')) + "/../tavrin";
  }
  const std::string display = ":" + std::to_string(200 + getpid() % 300);
  pid_t xvfb = fork();
  if (xvfb == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1), dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1920x1080x24", "-noreset", "-nolisten",
           "tcp", nullptr);
    _exit(127);
  }
  Display* x = nullptr;
  for (int i = 0; i < 200 && !x; ++i, sleepMs(20)) x = XOpenDisplay(display.c_str());
  if (!x) {
    std::fprintf(stderr, "real_program_bench: no Xvfb\n");
    kill(xvfb, SIGTERM);
    return 1;
  }
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  char configTemplate[] = "/tmp/tavrin-bench-XXXXXX";
  std::string config = mkdtemp(configTemplate);
  std::system(("mkdir -p " + config +
               "/brennic && printf '[ZQ2]\\nKeyclick=On\\nVoice=0\\nSpeed=4\\n' > " + config +
               "/brennic/tavrin.ini")
                  .c_str());
  auto finish = [&] {
    XCloseDisplay(x);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    std::system(("rm -rf " + config).c_str());
    return 0;
  };

  // Start-up, repeated, the two ways in turn (so that both see the same machine): with the
  // dummy audio driver, and as a learner's desktop would choose the driver.
  struct Startup {
    std::vector<double> mapped, firstFrame, welcome, welcomeLate;
    std::map<std::string, std::vector<double>> moments;  // the programme's own, from the fork
  };
  Startup dummy, desktop;
  for (int run = 0; run < 18; ++run) {
    const bool defaultAudio = run % 2 == 1;
    Startup& s = defaultAudio ? desktop : dummy;
    while (XPending(x)) {
      XEvent e;
      XNextEvent(x, &e);
    }
    Tutor t(binary, display, config, defaultAudio);
    auto map = waitForMap(x, 5000);
    auto frame = t.waitFor("frame", 0, 5000);
    auto speech = t.waitFor("speech", 0, 5000);
    if (map) s.mapped.push_back(*map - t.started());
    if (frame) s.firstFrame.push_back(*frame - t.started());
    if (speech) s.welcome.push_back(*speech - t.started());
    if (speech && map) s.welcomeLate.push_back(*speech - (*map + 500));
    t.drain();
    for (const auto& [moment, at] : t.firstMoments()) s.moments[moment].push_back(at - t.started());
  }
  // Where start-up goes, for the reader of the benchmark's log.
  auto describeStartup = [](const char* how, Startup& s) {
    std::fprintf(stderr, "real_program_bench: start-up %s, median ms from the fork:", how);
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, times] : s.moments) order.emplace_back(median(times), name);
    order.emplace_back(median(s.mapped), "mapped");
    std::sort(order.begin(), order.end());
    for (const auto& [ms, name] : order) std::fprintf(stderr, " %s %.1f", name.c_str(), ms);
    std::fprintf(stderr, "\n");
  };
  describeStartup("with the dummy driver", dummy);
  describeStartup("with the default driver", desktop);
  report("startup_window_map_ms", median(dummy.mapped), "ms");
  report("startup_first_frame_ms", median(dummy.firstFrame), "ms");
  report("startup_welcome_onset_ms", median(dummy.welcome), "ms");
  report("startup_welcome_after_due_ms", median(dummy.welcomeLate), "ms");
  report("startup_window_map_default_audio_ms", median(desktop.mapped), "ms");
  report("startup_first_frame_default_audio_ms", median(desktop.firstFrame), "ms");
  report("startup_welcome_after_due_default_audio_ms", median(desktop.welcomeLate), "ms");
  if (startupOnly) return finish();

  // One long session: the menu, keys, practice, a running exercise.
  Tutor t(binary, display, config);
  waitForMap(x, 5000);
  sleepMs(2000);
  report("rss_start_mb", t.rssMb(), "MB");
  sleepMs(20000);  // the welcome is heard to its end
  const IdleUse menu = measureIdle(t, 20);
  report("idle_cpu_percent_menu", menu.cpuPercent, "%");
  report("idle_wakeups_per_s_menu", menu.wakeupsPerSecond, "/s");
  describe("menu", menu);

  // A key after half a minute of silence (the welcome ended at least that long ago): the audio
  // device may have to wake before the click is heard. The menu snores after a minute without a
  // key, so the silences are kept to half a minute, and each key's spoken menu line is let end.
  std::vector<double> afterSilence;
  auto keyAfterSilence = [&](const char* name) {
    double before = monotonicMs();
    key(display, name);
    auto k = t.waitFor("key", before - 1, 2000);
    if (!k) return;
    if (auto c = t.waitFor("click", *k, 1000)) afterSilence.push_back(*c - *k);
  };
  sleepMs(10000);
  keyAfterSilence("Down");

  std::vector<double> toClick, toFrame, toSpeech;
  for (int i = 0; i < 12; ++i) {
    double before = monotonicMs();
    key(display, i % 2 ? "Up" : "Down");
    auto k = t.waitFor("key", before - 1, 2000);
    if (!k) continue;
    if (auto c = t.waitFor("click", *k, 1000)) toClick.push_back(*c - *k);
    if (auto f = t.waitFor("frame", *k, 1000)) toFrame.push_back(*f - *k);
    sleepMs(1500);
  }
  for (int i = 0; i < 2; ++i) {
    sleepMs(33000);
    keyAfterSilence(i % 2 ? "Down" : "Up");
  }
  report("click_after_silence_ms", median(afterSilence), "ms");

  // Section 1 practice: wait for its introductions to be heard, then name keys.
  key(display, "Home Down Return");
  sleepMs(15000);
  key(display, "space");
  sleepMs(9000);
  const char* letters[] = {"f", "j", "d", "k", "s", "l", "a", "g", "h", "e", "i", "r"};
  for (const char* letter : letters) {
    double before = monotonicMs();
    key(display, letter);
    auto k = t.waitFor("key", before - 1, 2000);
    if (!k) continue;
    if (auto s = t.waitFor("speech", *k, 2000)) toSpeech.push_back(*s - *k);
    if (auto f = t.waitFor("frame", *k, 1000)) toFrame.push_back(*f - *k);
    sleepMs(1200);
  }
  report("key_to_click_ms", median(toClick), "ms");
  report("key_to_speech_onset_ms", median(toSpeech), "ms");
  report("key_to_frame_ms", median(toFrame), "ms");

  // A running exercise with no key pressed.
  key(display, "Escape");
  sleepMs(14000);
  key(display, "space");
  sleepMs(1000);
  const IdleUse run = measureIdle(t, 20);
  report("idle_cpu_percent_run", run.cpuPercent, "%");
  report("idle_wakeups_per_s_run", run.wakeupsPerSecond, "/s");
  describe("run", run);

  // Work through the rest of the section quickly, then back at the menu.
  for (int i = 0; i < 40; ++i) key(display, letters[i % 12]);
  for (int part = 0; part < 6; ++part) {
    key(display, "Escape");
    sleepMs(300);
    key(display, "space");
    for (int i = 0; i < 20; ++i) key(display, letters[i % 12]);
  }
  key(display, "F12");
  sleepMs(3000);
  report("rss_after_section_mb", t.rssMb(), "MB");

  return finish();
}
