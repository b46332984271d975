// Memory in a long lesson: an hour of a learner's random keys through the real tutor, run many
// times faster than real time. Everything but the desktop is real: every frame is drawn by the
// real renderer (offscreen, with its text cache and fonts), speech is synthesised by espeak-ng
// into the real mixer, whose device is a thread that consumes sound at the same pace as the
// clock. Reports how fast the resident size grows once the caches are warm.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench_util.h"
#include "platform/espeak/espeak_engine.h"
#include "platform/key_codes.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/form_renderer.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/timer_schedule.h"
#include "shell/main_window.h"

using namespace tavrin;
using namespace tavrin::bench;
using Clock = std::chrono::steady_clock;

namespace {

// Times real time: an hour in a few minutes.
constexpr int kSpeedUp = 30;
constexpr int kWarmUpMinutes = 15;
constexpr int kMeasuredMinutes = 60;

double residentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Where the resident pages are, in kB: glibc's main heap ("[heap]"), other anonymous memory
// (the heaps of other threads' arenas, large blocks of their own, thread stacks) and each
// mapped file by name.
std::map<std::string, long> residentByMapping() {
  std::map<std::string, long> kb;
  std::ifstream smaps("/proc/self/smaps");
  std::string line, name;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
      // address perms offset device inode [path]
      std::istringstream fields(line);
      std::string address, perms, offset, device, inode, path;
      fields >> address >> perms >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      name = path.empty() ? "anonymous" : path;
    } else if (line.rfind("Rss:", 0) == 0) {
      kb[name] += std::atol(line.c_str() + 4);
    }
  }
  return kb;
}

// The allocator's own account (all arenas): bytes in use, and bytes free but kept.
void describeHeap(const char* when) {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  std::fprintf(stderr,
               "soak_bench: %s: heap in use %.1f MB, free in the heap %.1f MB (%.1f MB at its "
               "top), in mappings of their own %.1f MB\n",
               when, double(info.uordblks) / 1048576.0, double(info.fordblks) / 1048576.0,
               double(info.keepcost) / 1048576.0, double(info.hblkhd) / 1048576.0);
#else
  (void)when;
#endif
}

// The bytes the allocator has handed out and not had back, in MB (0 where unknown).
double heapInUseMb() {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / 1048576.0;
#else
  return 0;
#endif
}

// What grew between two readings, largest first, for the reader of the benchmark's log.
void describeGrowth(const std::map<std::string, long>& before,
                    const std::map<std::string, long>& after) {
  std::vector<std::pair<long, std::string>> grown;
  for (const auto& [name, kb] : after) {
    const auto it = before.find(name);
    const long change = kb - (it == before.end() ? 0 : it->second);
    if (change != 0) grown.emplace_back(change, name);
  }
  std::sort(grown.rbegin(), grown.rend());
  std::fprintf(stderr, "soak_bench: resident growth over the hour by mapping:");
  for (size_t i = 0; i < grown.size() && i < 8; ++i)
    std::fprintf(stderr, " %s %+ld kB;", grown[i].second.c_str(), grown[i].first);
  std::fprintf(stderr, "\n");
}

// The tutor's machine, sped up: its clock runs kSpeedUp times faster than real time, and so
// does the audio device.
class SoakPlatform : public Platform, public Keyboard {
 public:
  SoakPlatform()
      : start_(Clock::now()),
        schedule_([this] { return now(); }),
        mixer_(AudioMixer::Output::kManual),
        device_([this] { consume(); }) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<FormRenderer>(renderer_, fonts_);
    measurer_ = FontLibrary::createMeasurer();
  }
  ~SoakPlatform() override {
    stop_ = true;
    device_.join();
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // Milliseconds on the tutor's clock.
  int64_t now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>((Clock::now() - start_) * kSpeedUp)
        .count();
  }
  void sleepUntil(int64_t ms) const {
    std::this_thread::sleep_until(start_ + std::chrono::milliseconds(ms) / kSpeedUp);
  }
  TimerSchedule& schedule() { return schedule_; }
  size_t cachedTextBytes() const { return painter_->cachedBytes(); }
  size_t cachedTexts() const { return painter_->cachedTexts(); }
  bool quitAsked() const { return quit_; }
  void restart() { quit_ = false; }
  std::deque<std::pair<int, int>>& posted() { return posted_; }
  void hold(int16_t key, bool down) {
    if (down) {
      held_.insert(key);
    } else {
      held_.erase(key);
    }
  }

  std::unique_ptr<SpeechEngine> createSpeechEngine(std::string_view) override {
    return createEspeakEngine(mixer_);
  }
  SoundOutput& sound() override { return mixer_; }
  Timers& timers() override { return schedule_; }
  Keyboard& keyboard() override { return *this; }
  SettingsStorage& settingsStorage() override { return storage_; }
  TextMeasurer& textMeasurer() override { return *measurer_; }
  int screenWidthPixels() const override { return kWidth; }
  int screenHeightPixels() const override { return kHeight; }
  void paint(Form& form) override {
    if (shown_ != &form) painter_->forgetFrame();
    shown_ = &form;
    painter_->presentIfChanged(form);
  }
  uint64_t clockSeed() override { return 7; }
  int64_t monotonicMs() const override { return now(); }
  void quit() override { quit_ = true; }

  bool isKeyDown(int keyCode) const override { return held_.count(keyCode) > 0; }
  bool capsLockOn() const override { return false; }
  void switchCapsLockOff() override {}
  bool grab() override { return true; }
  void release() override {}
  CaptureState captureState() const override { return CaptureState::kGranted; }
  void postKeyDown(int keyCode, int modifiers) override {
    posted_.emplace_back(keyCode, modifiers);
  }
  std::string layoutName() const override { return "gb"; }

 private:
  static constexpr int kWidth = 1920, kHeight = 1080;

  // The audio device: one buffer each buffer's length, sped up.
  void consume() {
    std::vector<int16_t> buffer(kMixerBufferFrames);
    const auto period =
        std::chrono::microseconds(1000000LL * kMixerBufferFrames / kMixerSampleRate / kSpeedUp);
    auto next = Clock::now();
    while (!stop_) {
      mixer_.render(buffer);
      next += period;
      std::this_thread::sleep_until(next);
    }
  }

  Clock::time_point start_;
  TimerSchedule schedule_;
  AudioMixer mixer_;
  FontLibrary fonts_;
  std::unique_ptr<TextMeasurer> measurer_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FormRenderer> painter_;
  Form* shown_ = nullptr;
  MemorySettingsStorage storage_;
  std::set<int> held_;
  std::deque<std::pair<int, int>> posted_;
  bool quit_ = false;
  std::atomic<bool> stop_{false};
  std::thread device_;
};

// A learner at the keyboard: mostly the keys a lesson asks for, sometimes anything, at a
// learner's pace with pauses to think; now and then into another section, the settings or
// back to the menu.
class Learner {
 public:
  explicit Learner(uint64_t seed) : rng_(seed) {
    // Any key is one that a United Kingdom keyboard has: never a code only the keyboard
    // capture delivers (a synthetic Escape at the menu would leave the hour at a menu that no
    // longer answers, and nothing would be drawn).
    std::set<int16_t> codes;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
      if (const int16_t code = virtualKeyFromScancode(SDL_Scancode(sc), false)) codes.insert(code);
    anyKey_.assign(codes.begin(), codes.end());
  }

  // The next key (virtual-key code) and the time to the one after it, in milliseconds. A brisk
  // learner never stops to think.
  std::pair<int16_t, int> next(bool brisk) {
    static constexpr int16_t kSteering[] = {vk::kUp,     vk::kDown, vk::kEnter, vk::kEnter,
                                            vk::kEscape, vk::kF1,   vk::kSpace, vk::kSpace};
    const int kind = pick(100);
    int16_t key;
    if (kind < 60) {
      key = int16_t('A' + pick(26));  // letters (and the Braille dots)
    } else if (kind < 75) {
      key = kSteering[pick(8)];
    } else if (kind < 80) {
      key = int16_t('0' + pick(10));
    } else if (kind < 81) {
      key = vk::kF12;
    } else {
      key = anyKey_[size_t(pick(int(anyKey_.size())))];
    }
    int gap;
    const int pause = pick(100);
    if (brisk) {
      gap = 80 + pick(400);
    } else if (pause < 70) {
      gap = 120 + pick(500);  // typing
    } else if (pause < 95) {
      gap = 600 + pick(3000);  // listening
    } else {
      gap = 4000 + pick(40000);  // thinking, or away
    }
    return {key, gap};
  }
  bool shifted() { return pick(10) == 0; }

 private:
  int pick(int n) { return int(rng_() % uint64_t(n)); }
  std::mt19937_64 rng_;
  std::vector<int16_t> anyKey_;
};

// Least squares: the trend of the resident size in MB an hour, not the luck of its last sample.
double trendPerHour(const std::vector<std::pair<double, double>>& samples) {
  if (samples.empty()) return 0;
  double meanX = 0, meanY = 0;
  for (auto [x, y] : samples) meanX += x, meanY += y;
  meanX /= double(samples.size());
  meanY /= double(samples.size());
  double xy = 0, xx = 0;
  for (auto [x, y] : samples) xy += (x - meanX) * (y - meanY), xx += (x - meanX) * (x - meanX);
  return xx > 0 ? xy / xx : 0;
}

// A long lesson is not left: at the main menu, the keys that would end the programme (F12, or
// Enter on the Exit line) move down the menu instead.
int16_t stayInLesson(MainWindow& window, int16_t key) {
  const TutorSession& s = window.tutor().session;
  if (!window.tutor().isActiveScreen() || s.section != Section::kMenu) return key;
  const bool leaves =
      key == vk::kF12 || key == vk::kSynF12 || (key == vk::kEnter && window.mainMenu().line() == 6);
  return leaves ? vk::kDown : key;
}

}  // namespace

// An optional argument: the learner's seed, for the spread of the figure over other lessons.
int main(int argc, char** argv) {
  // The process as the real programme sets it up (its allocator's settings among it).
  SdlPlatform::prepareProcess();
  SoakPlatform platform;
  ProcessValues process;
  platform.settingsStorage().save(Settings{});
  auto window = std::make_unique<MainWindow>(platform, process);
  window->load();
  const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20260101;
  Learner learner(seed);

  const int64_t warmUpEnd = int64_t(kWarmUpMinutes) * 60000;
  const int64_t end = warmUpEnd + int64_t(kMeasuredMinutes) * 60000;
  std::vector<std::pair<double, double>> samples;              // (hours after the warm-up, MB)
  std::vector<std::pair<double, double>> samplesBesidesTexts;  // less the text cache's bytes
  int64_t nextSample = warmUpEnd;
  int64_t nextKey = 1000;
  // The warm-up's stops: the five sections and the settings, each for a while.
  const int64_t kTourStopMs = warmUpEnd / 6;
  int64_t tourStop = -1;
  // Within a stop in a section of parts the learner skips to the next part now and then
  // (Escape), so that the warm-up sees every part rather than the first few.
  constexpr int64_t kSkipEveryMs = 20000;
  int64_t skip = -1;
  long keys = 0, restarts = 0;
  long keysByPlace[8] = {};  // in the hour measured, by section
  // The sections and their parts (the spelling section's kinds of test) where keys went.
  std::set<std::pair<int, int>> placesWarmedUp, placesInHour;
  double lastLoggedMb = 0;
  double warmedMb = 0;
  std::map<std::string, long> warmedMappings;
  const double startMb = residentMb();

  while (platform.now() < end) {
    // As the real event loop does: keys delivered by the tutor itself first, then the input,
    // then the timers that fell due.
    while (!platform.posted().empty() && !window->ending()) {
      auto [code, mods] = platform.posted().front();
      platform.posted().pop_front();
      window->keyDown(stayInLesson(*window, code), mods);
    }
    if (window->ending()) {
      // Should the programme end all the same, it is started again, as a learner would.
      window.reset();
      platform.restart();
      window = std::make_unique<MainWindow>(platform, process);
      window->load();
      ++restarts;
    }
    platform.paint(window->activeForm());
    int64_t wake = nextKey;
    if (auto due = platform.schedule().nextDue()) wake = std::min(wake, *due);
    if (wake > platform.now()) platform.sleepUntil(wake);
    const int64_t now = platform.now();
    if (now >= nextKey) {
      // The warm-up goes briskly through every section and the settings in turn, so that the
      // caches fill with what each screen shows; the hour measured goes at a learner's pace,
      // wherever the keys take it.
      auto [next, gap] = learner.next(now < warmUpEnd);
      if (now < warmUpEnd && now / kTourStopMs != tourStop) {
        tourStop = now / kTourStopMs;
        const TutorSession& s = window->tutor().session;
        for (int i = 0; i < 3 && s.section != Section::kMenu && !window->ending(); ++i)
          window->keyDown(stayInLesson(*window, vk::kF12), 0);  // back to the menu
        for (int i = 0; i < 8 && window->mainMenu().line() != tourStop % 6 && !window->ending();
             ++i)
          window->keyDown(vk::kDown, 0);
        next = vk::kEnter;
        skip = now / kSkipEveryMs;
      } else if (now < warmUpEnd && now / kSkipEveryMs != skip &&
                 window->tutor().session.section >= Section::kLetters &&
                 window->tutor().session.section <= Section::kBraille) {
        skip = now / kSkipEveryMs;
        next = vk::kEscape;
      }
      const TutorSession& place = window->tutor().session;
      if (now >= warmUpEnd) ++keysByPlace[std::min(int(place.section), 7)];
      (now < warmUpEnd ? placesWarmedUp : placesInHour)
          .emplace(int(place.section), place.section == Section::kSpelling
                                           ? window->spelling().state().kind
                                           : int(place.part));
      const int16_t key = stayInLesson(*window, next);
      const int16_t mods = learner.shifted() ? 1 : 0;
      platform.hold(key, true);
      window->keyDown(key, mods);
      window->keyUp(key, mods);
      platform.hold(key, false);
      ++keys;
      nextKey = platform.now() + gap;
    }
    for (int i = 0; i < int(TimerId::kCount) && !window->ending(); ++i) {
      auto id = platform.schedule().takeDue(platform.now());
      if (!id) break;
      window->timer(*id);
    }
    if (platform.now() >= nextSample) {
      const double mb = residentMb();
      if (samples.empty()) {
        warmedMb = mb;
        warmedMappings = residentByMapping();
        describeHeap("after the warm-up");
      }
      const double hours = double(platform.now() - warmUpEnd) / 3600000.0;
      samples.emplace_back(hours, mb);
      samplesBesidesTexts.emplace_back(hours, mb - double(platform.cachedTextBytes()) / 1048576.0);
      // Every ten minutes, and wherever the resident size moved by a quarter of a megabyte.
      if (samples.size() % 10 == 1 || std::abs(mb - lastLoggedMb) >= 0.25) {
        lastLoggedMb = mb;
        std::fprintf(stderr,
                     "soak_bench: minute %d: resident %.1f MB, heap in use %.1f MB, of it text "
                     "kept drawn %.1f MB in %zu textures; at %d.%d\n",
                     int(samples.size()) - 1, mb, heapInUseMb(),
                     double(platform.cachedTextBytes()) / 1048576.0, platform.cachedTexts(),
                     int(window->tutor().session.section), int(window->tutor().session.part));
      }
      nextSample += 60000;
    }
  }
  describeHeap("after the hour");
  // Where the learner was: an hour spent at one screen would draw nothing new.
  std::fprintf(stderr,
               "soak_bench: keys in the hour at the menu %ld, letters %ld, punctuation "
               "%ld, shortcuts %ld, Braille %ld, spelling %ld, settings %ld\n",
               keysByPlace[0], keysByPlace[1], keysByPlace[2], keysByPlace[3], keysByPlace[4],
               keysByPlace[5], keysByPlace[6]);
  std::fprintf(stderr, "soak_bench: places (section.part) the hour saw and the warm-up had not:");
  for (const auto& [section, part] : placesInHour)
    if (!placesWarmedUp.count({section, part})) std::fprintf(stderr, " %d.%d", section, part);
  std::fprintf(stderr, "\n");
  describeGrowth(warmedMappings, residentByMapping());
  window.reset();

  const double slope = trendPerHour(samples);
  // The text cache holds up to its bound, more or less as the screen of the moment shows large
  // or small print, and gives back what it lets go: the trend of all the rest, beside it.
  const double slopeBesidesTexts = trendPerHour(samplesBesidesTexts);
  std::fprintf(stderr,
               "soak_bench: seed %llu, %ld keys, %ld restarts; resident %.1f MB at start, %.1f MB "
               "after %d minutes, %.1f MB after %d more\n",
               static_cast<unsigned long long>(seed), keys, restarts, startMb, warmedMb,
               kWarmUpMinutes, samples.back().second, kMeasuredMinutes);
  report("rss_after_warm_up_mb", warmedMb, "MB");
  report("rss_growth_mb_per_hour", slope, "MB/h");
  report("rss_growth_besides_text_cache_mb_per_hour", slopeBesidesTexts, "MB/h");
  return 0;
}
