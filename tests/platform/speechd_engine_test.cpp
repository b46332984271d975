// The voice engine against a real speech-dispatcher server: Debian's server with its espeak-ng
// module and a "probe" module (the server's generic module running a shell line that writes
// down what it was asked to say, in which voice, at which rate and volume). Each server runs
// in its own folder, HOME and runtime folder, and plays through libao's null output, so the
// learner's own setup is never touched and nothing is heard.
#include "platform/speechd/voice_engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/espeak/espeak_engine.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/speechd/speechd_connection.h"
#include "platform/speechd/speechd_library.h"
#include "platform/waiting.h"

// libspeechd reads the server's replies with strstr over the whole reply so far; the
// sanitizer's check of every strstr call makes that quadratic, and the list of thirteen
// thousand voices would take minutes instead of seconds.
extern "C" const char* __asan_default_options() {
  return "intercept_strstr=0";
}

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A folder of its own under /tmp (unix socket paths must stay short), removed afterwards.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/tavrin-sd-XXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~TempDir() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The embedded voices' stand-in: a few named voices and a record of what it was asked to say.
struct EmbeddedLog {
  std::vector<std::string> spoken;
  int voice = 0;
};

class RecordingEngine final : public SpeechEngine {
 public:
  RecordingEngine(int voices, std::shared_ptr<EmbeddedLog> log)
      : voices_(voices), log_(std::move(log)) {}
  void setRate(int) override {}
  void setVolume(int) override {}
  int voiceCount() const override { return voices_; }
  std::string voiceDescription(int index) const override {
    return "Built-in " + std::to_string(index);
  }
  void setVoice(int index) override { log_->voice = index; }
  void setPriority(int) override {}
  void speak(std::string_view text, int, std::string_view) override {
    log_->spoken.emplace_back(stripSpeechMarkup(text));
  }
  void cut() override {}
  int runningState() const override { return kRunningStateDone; }

 private:
  int voices_;
  std::shared_ptr<EmbeddedLog> log_;
};

constexpr int kEmbeddedVoices = 3;

// A private speech-dispatcher server in the foreground, in its own process group.
class SpeechdServer {
 public:
  struct Modules {
    bool espeak = true;
  };

  // Null, with the reason in `why`, when the server cannot be started here.
  static std::unique_ptr<SpeechdServer> start(const fs::path& dir, Modules modules,
                                              std::string* why) {
    auto server = std::unique_ptr<SpeechdServer>(new SpeechdServer(dir));
    if (!server->launch(modules, why)) return nullptr;
    return server;
  }

  ~SpeechdServer() { stop(); }

  std::string socketPath() const { return (dir_ / "sock").string(); }
  std::string cachePath() const { return (dir_ / "cache" / "voices").string(); }
  // What the probe module was asked to say: "voice|rate|volume|text" a line.
  std::vector<std::string> probeLines() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(dir_ / "spoken.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  SpeechdOptions options() const {
    SpeechdOptions options;
    options.socketPath = socketPath();
    options.cachePath = cachePath();
    return options;
  }

  // Freezes the server and its modules: it takes connections and text and answers nothing.
  void freeze() {
    if (pid_ > 0) kill(-pid_, SIGSTOP);
  }

  // Ends the server and its modules at once, as a crash would.
  void stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    // The modules are orphaned by the server's end and become this process's children (it is
    // their subreaper), so the whole group is reaped here and no zombie is left behind.
    while (waitpid(-pid_, nullptr, 0) > 0) {
    }
    pid_ = -1;
  }

 private:
  explicit SpeechdServer(fs::path dir) : dir_(std::move(dir)) {}

  bool launch(Modules modules, std::string* why) {
    const fs::path moduleDir = "/usr/lib/speech-dispatcher-modules";
    const fs::path espeakConf = "/etc/speech-dispatcher/modules/espeak-ng.conf";
    if (modules.espeak && !fs::exists(moduleDir / "sd_espeak-ng")) {
      *why =
          "the speech-dispatcher espeak-ng module is not installed (speech-dispatcher-espeak-ng)";
      return false;
    }
    if (!fs::exists(moduleDir / "sd_generic")) {
      *why = "the speech-dispatcher generic module is not installed (speech-dispatcher)";
      return false;
    }
    const fs::path home = dir_ / "home";
    const fs::path run = dir_ / "run";
    fs::create_directories(home);
    fs::create_directories(run);
    fs::create_directories(dir_ / "log");
    chmod(run.c_str(), 0700);
    writeFile(home / ".libao", "default_driver=null\n");
    writeFile(dir_ / "probe.conf",
              "GenericExecuteSynth \"printf '%s|%s|%s|%s\\\\n' \\'$VOICE\\' $RATE $VOLUME "
              "\\'$DATA\\' >> " +
                  (dir_ / "spoken.txt").string() +
                  "\"\n"
                  "GenericRateAdd 0\nGenericRateMultiply 100\nGenericRateForceInteger 1\n"
                  "GenericPitchAdd 0\nGenericPitchMultiply 100\n"
                  "GenericVolumeAdd 0\nGenericVolumeMultiply 100\n"
                  "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
                  "AddVoice \"en\" \"MALE1\" \"probe-low\"\n"
                  "AddVoice \"en\" \"FEMALE1\" \"probe-high\"\n"
                  "DefaultVoice \"probe-low\"\n");
    std::string conf = "AudioOutputMethod \"libao\"\nLogDir \"" + (dir_ / "log").string() + "\"\n";
    if (modules.espeak) {
      conf += "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"" + espeakConf.string() + "\"\n";
    }
    conf += "AddModule \"probe\" \"sd_generic\" \"" + (dir_ / "probe.conf").string() + "\"\n";
    conf += std::string("DefaultModule \"") + (modules.espeak ? "espeak-ng" : "probe") + "\"\n";
    writeFile(dir_ / "config" / "speech-dispatcher" / "speechd.conf", conf);

    std::vector<std::string> env = {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + run.string(),
                                    "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                                    "XDG_CACHE_HOME=" + (dir_ / "xdg-cache").string(),
                                    "LANG=C.UTF-8"};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::vector<std::string> args = {
        "speech-dispatcher", "--run-single",  "--timeout",  "0",          "--communication-method",
        "unix_socket",       "--socket-path", socketPath(), "--pid-file", (dir_ / "pid").string()};
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (dir_ / "log" / "stdout.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int failed =
        posix_spawnp(&pid_, "speech-dispatcher", &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
      pid_ = -1;
      *why = "speech-dispatcher is not installed or cannot be run";
      return false;
    }

    // The server loads its modules before it listens: a few seconds on a busy machine.
    const auto start = Clock::now();
    while (Clock::now() - start < seconds(30)) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        *why = "speech-dispatcher exited at start: " + readFile(out);
        return false;
      }
      if (fs::exists(socketPath())) {
        if (SPDConnection* connection = speechd::openConnection(socketPath(), "test")) {
          speechd::library()->close(connection);
          return true;
        }
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    *why = "speech-dispatcher did not answer within 30 s: " + readFile(out);
    stop();
    return false;
  }

  fs::path dir_;
  pid_t pid_ = -1;
};

#define START_SERVER_OR_SKIP(server, dir, modules)        \
  std::string why;                                        \
  auto server = SpeechdServer::start(dir, modules, &why); \
  if (!server) GTEST_SKIP() << "no speech-dispatcher server could be started: " << why

// Waits for the server's fresh voice list, which takes seconds with espeak-ng's thousands.
bool waitUntilListed(const SpeechdOptions& options, seconds limit) {
  auto directory = SpeechdDirectory::get(options);
  const auto start = Clock::now();
  while (!directory->listed()) {
    if (Clock::now() - start > limit) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return true;
}

int indexOf(const SpeechEngine& engine, const std::string& description) {
  for (int i = 0; i < engine.voiceCount(); ++i) {
    if (engine.voiceDescription(i) == description) return i;
  }
  return -1;
}

// The cache a start-up finds from yesterday's run: while the server still has these modules
// it is the list, and nothing is listed again.
void seedCache(const SpeechdServer& server) {
  writeFile(server.cachePath(), formatVoiceCache({{"espeak-ng", "probe"},
                                                  {{"espeak-ng", "English (Great Britain)"},
                                                   {"probe", "probe-low"},
                                                   {"probe", "probe-high"}}}));
}

// Polls the running state as the settings screen does, until done; the time it took.
double msUntilDone(const SpeechEngine& engine, seconds limit) {
  const auto start = Clock::now();
  while (engine.runningState() != kRunningStateDone && Clock::now() - start < limit) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  return msSince(start);
}

// An engine speaking through the server's British English voice (the voice list seeded), its
// embedded voice logged; none when the server does not offer that voice after the built-in ones.
std::unique_ptr<SpeechEngine> britishServerVoice(const SpeechdServer& server,
                                                 std::shared_ptr<EmbeddedLog> log) {
  seedCache(server);
  auto engine =
      createVoiceEngine(std::make_unique<RecordingEngine>(kEmbeddedVoices, log), server.options());
  const int british = indexOf(*engine, "espeak-ng: English (Great Britain)");
  EXPECT_EQ(british, kEmbeddedVoices);
  if (british != kEmbeddedVoices) return nullptr;
  engine->setVoice(british);
  return engine;
}

// ----- choosing and caching the server's voices (no server needed) -----

TEST(SpeechdVoiceChoice, EnglishVoicesOfEveryModuleComeBeforeAnyVariant) {
  const std::vector<SpeechdModuleVoices> modules = {
      {"espeak-ng",
       {{"Afrikaans", "af", "none"},
        {"English (Great Britain)", "en-gb", "none"},
        {"English (Great Britain)+Annie", "en-gb", "Annie"},
        {"English (America)", "en-us", "none"},
        {"English (America)+Annie", "en-us", "Annie"},
        {"French (France)", "fr-fr", "none"}}},
      {"probe", {{"probe-low", "en", "MALE1"}, {"bad\nname", "en", "none"}, {"", "en", "none"}}},
      {"bad\rmodule", {{"English", "en", "none"}}},
  };
  const SpeechdVoiceList expected = {
      {"espeak-ng", "English (Great Britain)"},
      {"espeak-ng", "English (America)"},
      {"probe", "probe-low"},
      {"espeak-ng", "English (Great Britain)+Annie"},
      {"espeak-ng", "English (America)+Annie"},
  };
  EXPECT_EQ(chooseServerVoices(modules), expected);
  EXPECT_EQ(expected.front().description(), "espeak-ng: English (Great Britain)");
}

TEST(SpeechdVoiceChoice, OffersAtMostAHundredVoices) {
  SpeechdModuleVoices many{"espeak-ng", {}};
  for (int i = 0; i < 500; ++i)
    many.voices.push_back({"English+" + std::to_string(i), "en", "none"});
  EXPECT_EQ(chooseServerVoices({many}).size(), kMaxServerVoices);
}

TEST(SpeechdVoiceChoice, CacheReadsBackWhatWasWrittenAndNothingElse) {
  const SpeechdVoiceCache cache = {
      {"espeak-ng", "probe"}, {{"espeak-ng", "English (Great Britain)"}, {"probe", "probe-low"}}};
  EXPECT_EQ(parseVoiceCache(formatVoiceCache(cache)), cache);
  EXPECT_EQ(parseVoiceCache(formatVoiceCache({})), SpeechdVoiceCache{});

  const std::string header = "tavrin speech-dispatcher voices 1\nm\t\n";
  std::string tooMany = header;
  for (size_t i = 0; i <= kMaxServerVoices; ++i) tooMany += "m\tv" + std::to_string(i) + "\n";
  const std::vector<std::string> malformed = {
      "",
      "tavrin speech-dispatcher voices 2\nm\t\nm\tv\n",
      "tavrin speech-dispatcher voices 1\n",     // no module line
      "tavrin speech-dispatcher voices 1\nm\n",  // a module without its tab
      "tavrin speech-dispatcher voices 1\nm\x01\t\n",
      header + "no tab\n",
      header + "m\tv",  // cut short while being written
      header + "\tv\n",
      header + "m\t\n",
      header + "m\tv\x01w\n",
      tooMany,
  };
  for (const std::string& text : malformed) {
    EXPECT_FALSE(parseVoiceCache(text).has_value()) << text;
  }
}

// ----- no server -----

TEST(SpeechdEngine, WithNoServerListsOnlyTheEmbeddedVoicesAtOnce) {
  TempDir dir;
  SpeechdOptions options;
  options.socketPath = (dir.path() / "absent.sock").string();
  options.cachePath = (dir.path() / "voices").string();
  // A cache from a day the server ran must not bring its voices back.
  writeFile(options.cachePath,
            formatVoiceCache({{"espeak-ng"}, {{"espeak-ng", "English (Great Britain)"}}}));

  AudioMixer mixer(AudioMixer::Output::kSilent);
  auto espeak = createEspeakEngine(mixer);  // espeak-ng's own start-up is not measured here
  const int embedded = espeak->voiceCount();
  std::vector<std::string> expected;
  for (int i = 0; i < embedded; ++i) expected.push_back(espeak->voiceDescription(i));

  const auto start = Clock::now();
  auto engine = createVoiceEngine(std::move(espeak), options);
  const double constructed = msSince(start);
  const int count = engine->voiceCount();
  const double counted = msSince(start);
  std::printf("[ timing ] no server: constructed in %.2f ms, voice list in %.2f ms\n", constructed,
              counted);

  EXPECT_LT(constructed, 50.0);
  EXPECT_LT(counted, 250.0);
  ASSERT_EQ(count, embedded);
  for (int i = 0; i < count; ++i) EXPECT_EQ(engine->voiceDescription(i), expected[i]);
  EXPECT_EQ(engine->voiceDescription(count), "");

  engine->setVoice(count);  // beyond the list: ignored
  const auto spoken = Clock::now();
  engine->speak("<XML>Hello</XML>", kSpeakSync);
  EXPECT_LT(msSince(spoken), 2000.0);
  EXPECT_EQ(engine->runningState(), kRunningStateDone);
}

TEST(SpeechdEngine, AServerThatNeverAnswersIsWaitedForOnlyBriefly) {
  TempDir dir;
  const std::string socketPath = (dir.path() / "mute.sock").string();
  // Accepts connections (the kernel queues them) and never says a word.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);

  SpeechdOptions options;
  options.socketPath = socketPath;
  auto log = std::make_shared<EmbeddedLog>();
  const auto start = Clock::now();
  auto engine = createVoiceEngine(std::make_unique<RecordingEngine>(kEmbeddedVoices, log), options);
  const int count = engine->voiceCount();
  const double counted = msSince(start);
  std::printf("[ timing ] mute server: voice list in %.1f ms (patience %lld ms)\n", counted,
              static_cast<long long>(options.patience.count()));

  EXPECT_EQ(count, kEmbeddedVoices);
  EXPECT_LT(counted, static_cast<double>(options.patience.count()) + 500.0);
  engine->speak("still speaking", kSpeakSync);
  EXPECT_EQ(log->spoken, std::vector<std::string>{"still speaking"});
  close(listener);
}

// ----- a real server -----

TEST(SpeechdEngine, ServerVoicesFollowTheEmbeddedOnesWithEngineAndName) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {});
  auto log = std::make_shared<EmbeddedLog>();
  auto engine =
      createVoiceEngine(std::make_unique<RecordingEngine>(kEmbeddedVoices, log), server->options());
  const auto start = Clock::now();
  ASSERT_TRUE(waitUntilListed(server->options(), seconds(90)));
  std::printf("[ timing ] listing the server's voices took %.0f ms\n", msSince(start));

  const int count = engine->voiceCount();
  ASSERT_GT(count, kEmbeddedVoices);
  EXPECT_LE(count, 100);
  for (int i = 0; i < kEmbeddedVoices; ++i) {
    EXPECT_EQ(engine->voiceDescription(i), "Built-in " + std::to_string(i));
  }
  bool variantSeen = false;
  for (int i = kEmbeddedVoices; i < count; ++i) {
    const std::string description = engine->voiceDescription(i);
    const bool fromKnownModule =
        description.starts_with("espeak-ng: ") || description.starts_with("probe: ");
    EXPECT_TRUE(fromKnownModule) << description;
    const bool variant = description.find('+') != std::string::npos;
    EXPECT_FALSE(variantSeen && !variant) << "a voice after the variants: " << description;
    variantSeen = variantSeen || variant;
  }
  EXPECT_GE(indexOf(*engine, "espeak-ng: English (Great Britain)"), kEmbeddedVoices);
  EXPECT_GE(indexOf(*engine, "espeak-ng: English (America)"), kEmbeddedVoices);
  EXPECT_GE(indexOf(*engine, "probe: probe-low"), kEmbeddedVoices);
  EXPECT_GE(indexOf(*engine, "probe: probe-high"), kEmbeddedVoices);
  EXPECT_EQ(indexOf(*engine, "espeak-ng: French (France)"), -1);

  // The next start finds the list at once in the cache, while the fresh one is being read.
  SpeechdOptions nextStart = server->options();
  nextStart.cachePath = (dir.path() / "next-start" / "voices").string();
  fs::create_directories(dir.path() / "next-start");
  fs::copy_file(server->cachePath(), nextStart.cachePath);
  const auto restart = Clock::now();
  auto again =
      createVoiceEngine(std::make_unique<RecordingEngine>(kEmbeddedVoices, log), nextStart);
  const int countAgain = again->voiceCount();
  const double counted = msSince(restart);
  std::printf("[ timing ] with the cache: voice list of %d in %.1f ms\n", countAgain, counted);
  EXPECT_EQ(countAgain, count);
  EXPECT_LT(counted, 500.0);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(again->voiceDescription(i), engine->voiceDescription(i));
}

TEST(SpeechdEngine, SpeaksQueuedAndSynchronouslyThroughAServerVoice) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {});
  auto log = std::make_shared<EmbeddedLog>();
  auto engine = britishServerVoice(*server, log);
  ASSERT_TRUE(engine);
  engine->setRate(0);
  engine->setVolume(100);
  engine->setPriority(2);

  const auto asked = Clock::now();
  engine->speak("<XML>Welcome to the keyboard tutor.</XML>", kSpeakAsync);
  engine->speak("<XML>Press the space bar to begin.</XML>", kSpeakAsync);
  const double queued = msSince(asked);
  EXPECT_EQ(engine->runningState(), kRunningStateSpeaking);
  const double heard = msUntilDone(*engine, seconds(20));
  EXPECT_EQ(engine->runningState(), kRunningStateDone);

  const auto syncStart = Clock::now();
  engine->speak("<XML>Returning to the main menu</XML>", kSpeakSync);
  const double sync = msSince(syncStart);
  EXPECT_EQ(engine->runningState(), kRunningStateDone);
  std::printf(
      "[ timing ] server voice: 2 queued in %.2f ms, done after %.0f ms; "
      "synchronous prompt %.0f ms\n",
      queued, heard, sync);
  EXPECT_LT(queued, 50.0);
  EXPECT_LT(sync, 10000.0);
  EXPECT_TRUE(log->spoken.empty()) << "the embedded voice spoke: " << log->spoken.front();

  // Back on an embedded voice, speech goes there again.
  engine->setVoice(1);
  engine->speak("<XML>Main menu</XML>", kSpeakSync);
  EXPECT_EQ(log->spoken, std::vector<std::string>{"Main menu"});
  EXPECT_EQ(log->voice, 1);
}

// A cut stops the server's voice and drops what is queued; key names not yet begun give way to
// the next key's. Measured against the same texts heard in full (the test server's silent
// output runs faster than real time, so only the proportion is checked).
TEST(SpeechdEngine, ACutAndAStaleKeyNameAreNotWaitedFor) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {});
  auto log = std::make_shared<EmbeddedLog>();
  auto engine = britishServerVoice(*server, log);
  ASSERT_TRUE(engine);
  engine->setPriority(2);
  const std::string name = "<XML>Capital Q</XML>";
  constexpr int kNames = 10;

  auto timeToSay = [&](int flags, bool cut) {
    const auto start = Clock::now();
    for (int i = 0; i < kNames; ++i) engine->speak(name, flags);
    if (cut) engine->cut();
    engine->speak("<XML>Main menu</XML>", kSpeakSync);
    return msSince(start);
  };
  const double inFull = timeToSay(kSpeakAsync, false);
  const double keyNames = timeToSay(kSpeakAsync | kSpeakKeyName, false);
  const double cut = timeToSay(kSpeakAsync, true);
  std::printf("[ timing ] %d names in full %.0f ms, as key names %.0f ms, cut %.0f ms\n", kNames,
              inFull, keyNames, cut);
  EXPECT_LT(keyNames, inFull / 3);
  EXPECT_LT(cut, inFull / 3);
  EXPECT_EQ(engine->runningState(), kRunningStateDone);
  EXPECT_TRUE(log->spoken.empty()) << "the embedded voice spoke: " << log->spoken.front();
}

TEST(SpeechdEngine, PassesVoiceRateAndVolumeToTheSynthesiser) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {.espeak = false});
  // Yesterday's cache names espeak-ng, which this server no longer has: the list is read
  // afresh (at once, without espeak-ng's thousands) and replaces it.
  seedCache(*server);
  auto log = std::make_shared<EmbeddedLog>();
  auto engine =
      createVoiceEngine(std::make_unique<RecordingEngine>(kEmbeddedVoices, log), server->options());
  ASSERT_TRUE(waitUntilListed(server->options(), seconds(30)));
  EXPECT_EQ(engine->voiceCount(), kEmbeddedVoices + 2);
  const int low = indexOf(*engine, "probe: probe-low");
  const int high = indexOf(*engine, "probe: probe-high");
  ASSERT_GE(low, kEmbeddedVoices);
  ASSERT_GE(high, kEmbeddedVoices);

  struct Case {
    int voice;
    int rate;              // the tutor's -10..10
    int volume;            // the tutor's 0..100
    std::string expected;  // what the synthesiser was given
  };
  const std::vector<Case> cases = {
      {low, 0, 100, "probe-low|0|100"},    {high, -10, 100, "probe-high|-100|100"},
      {high, 10, 50, "probe-high|100|0"},  {low, -4, 0, "probe-low|-40|-100"},
      {low, 99, 200, "probe-low|100|100"},  // out of range: clamped
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    engine->setVoice(cases[i].voice);
    engine->setRate(cases[i].rate);
    engine->setVolume(cases[i].volume);
    engine->setPriority(2);
    engine->speak("<XML>case " + std::to_string(i) + "</XML>", kSpeakSync);
  }
  EXPECT_EQ(engine->runningState(), kRunningStateDone);

  const std::vector<std::string> lines = server->probeLines();
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    // The volume comes as a decimal ("100.00"); the text ends the line.
    std::string line = lines[i];
    const size_t point = line.find('.');
    const size_t bar = line.rfind('|');
    if (point != std::string::npos && point < bar) line.erase(point, bar - point);
    EXPECT_EQ(line, cases[i].expected + "|case " + std::to_string(i)) << lines[i];
  }
  EXPECT_TRUE(log->spoken.empty());
}

// An engine on the server's first voice that has already said "Hello" through the server.
std::unique_ptr<SpeechEngine> speakingThroughTheServer(SpeechdServer& server,
                                                       std::shared_ptr<EmbeddedLog> log) {
  seedCache(server);
  auto engine = createVoiceEngine(
      std::make_unique<RecordingEngine>(kEmbeddedVoices, std::move(log)), server.options());
  engine->setVoice(kEmbeddedVoices);
  engine->speak("<XML>Hello</XML>", kSpeakSync);
  return engine;
}

TEST(SpeechdEngine, AServerThatGoesAwayLeavesTheEmbeddedVoiceSpeaking) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {});
  auto log = std::make_shared<EmbeddedLog>();
  auto engine = speakingThroughTheServer(*server, log);
  ASSERT_TRUE(log->spoken.empty());

  server->stop();
  const auto start = Clock::now();
  engine->speak("<XML>Are you still there</XML>", kSpeakAsync);
  engine->speak("<XML>Goodbye</XML>", kSpeakSync);
  const double took = msSince(start);
  std::printf("[ timing ] server gone: synchronous prompt answered after %.0f ms\n", took);
  EXPECT_LT(took, 10000.0);
  // Nothing the server never took is lost: the embedded voice says it, in order.
  EXPECT_EQ(log->spoken, (std::vector<std::string>{"Are you still there", "Goodbye"}));
  EXPECT_EQ(engine->runningState(), kRunningStateDone);

  // From now on the embedded voice speaks at once.
  const auto next = Clock::now();
  engine->speak("<XML>Main menu</XML>", kSpeakSync);
  EXPECT_LT(msSince(next), 100.0);
  EXPECT_EQ(log->spoken.back(), "Main menu");
}

TEST(SpeechdEngine, AServerThatStopsAnsweringIsWaitedForOnlyUntilItsDeadline) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {});
  auto log = std::make_shared<EmbeddedLog>();
  auto engine = speakingThroughTheServer(*server, log);
  ASSERT_TRUE(log->spoken.empty());

  server->freeze();
  const auto start = Clock::now();
  engine->speak("<XML>Are you still there</XML>", kSpeakAsync);
  EXPECT_EQ(engine->runningState(), kRunningStateSpeaking);
  engine->speak("<XML>Goodbye</XML>", kSpeakSync);
  const double took = msSince(start);
  std::printf("[ timing ] frozen server: synchronous prompt answered after %.0f ms\n", took);
  // The first text's deadline (5 s to start, 150 ms a character) ends the wait for both.
  EXPECT_LT(took, 10000.0);
  EXPECT_EQ(log->spoken, (std::vector<std::string>{"Are you still there", "Goodbye"}));
  EXPECT_EQ(engine->runningState(), kRunningStateDone);

  const auto next = Clock::now();
  engine->speak("<XML>Main menu</XML>", kSpeakSync);
  EXPECT_LT(msSince(next), 100.0);
  EXPECT_EQ(log->spoken.back(), "Main menu");
}

// A stuck server never holds a programme that is ending: the wait lets go at once.
TEST(SpeechdEngine, AStuckServerDoesNotHoldAnEndingProgramme) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {});
  auto log = std::make_shared<EmbeddedLog>();
  auto engine = speakingThroughTheServer(*server, log);
  ASSERT_TRUE(log->spoken.empty());

  server->freeze();
  const auto start = Clock::now();
  int served = 0;
  setWaitServer([&] {
    ++served;
    return msSince(start) < 300.0;
  });
  engine->speak("<XML>Goodbye</XML>", kSpeakSync);
  const double took = msSince(start);
  setWaitServer({});
  EXPECT_GE(served, 5);
  EXPECT_LT(took, 600.0) << "waited for the frozen server's deadline";
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first, it->second->c_str(), 1);
      } else {
        unsetenv(it->first);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SpeechdEngine, FindsTheLearnersOwnServerWhereLibspeechdLooks) {
  TempDir dir;
  START_SERVER_OR_SKIP(server, dir.path(), {.espeak = false});
  ScopedEnv env;
  env.set("SPEECHD_ADDRESS", "unix_socket:" + server->socketPath());
  env.set("XDG_CACHE_HOME", (dir.path() / "user-cache").string());
  env.set("TAVRIN_SPEECHD", "on");
  const SpeechdOptions options = defaultSpeechdOptions();
  EXPECT_TRUE(options.enabled);
  EXPECT_EQ(options.socketPath, "");
  EXPECT_EQ(options.cachePath,
            (dir.path() / "user-cache" / "tavrin" / "speech-dispatcher-voices").string());

  // The engine the tutor makes: espeak-ng's voices, then the server's.
  AudioMixer mixer(AudioMixer::Output::kSilent);
  const int embedded = createEspeakEngine(mixer)->voiceCount();
  auto engine = createVoiceEngine(mixer);
  ASSERT_TRUE(waitUntilListed(options, seconds(30)));
  ASSERT_EQ(engine->voiceCount(), embedded + 2);
  EXPECT_EQ(engine->voiceDescription(embedded), "probe: probe-low");
  EXPECT_TRUE(fs::exists(options.cachePath));
  engine->setVoice(embedded + 1);
  engine->setRate(0);
  engine->setVolume(100);
  engine->setPriority(2);
  engine->speak("<XML>Welcome</XML>", kSpeakSync);
  EXPECT_EQ(server->probeLines(), std::vector<std::string>{"probe-high|0|100.00|Welcome"});

  env.set("TAVRIN_SPEECHD", "off");
  EXPECT_FALSE(defaultSpeechdOptions().enabled);
}

}  // namespace
}  // namespace tavrin
