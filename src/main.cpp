// Tavrin: a self-voicing keyboard tutor. Builds the real platform and runs the event loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/result_history.h"
#include "platform/espeak/espeak_engine.h"
#include "platform/learners.h"
#include "platform/posix/class_folder_setting.h"
#include "platform/posix/learner_profiles.h"
#include "platform/posix/posix_history_location.h"
#include "platform/posix/posix_list_folders.h"
#include "platform/posix/posix_settings_storage.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/end_request.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/trace.h"
#include "platform/speechd/voice_engine.h"
#include "platform/sqlite/class_folder_copier.h"
#include "platform/sqlite/sqlite_history.h"
#include "shell/main_window.h"

#ifndef TAVRIN_VERSION
#define TAVRIN_VERSION "0.0.0"
#endif

namespace {

int64_t unixMillisNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// --help, --version and the teacher's commands; nothing when the tutor is to start.
std::optional<int> runCommandLine(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return std::nullopt;
  tavrin::CommandContext context;
  context.version = TAVRIN_VERSION;
  context.defaultHistory = tavrin::defaultHistoryPath();
  tavrin::LearnerProfiles learners;
  context.learners = &learners;
  context.in = &std::cin;
  context.now = tavrin::isoUtc(unixMillisNow());
  context.learnerName = tavrin::accountName();
  return tavrin::runCommandLine(args, context, std::cout, std::cerr);
}

// For the benchmarks: the moment the first audible sample of a click or of an utterance is
// handed to the device, after a stretch of silence on its channel.
void traceSoundOnsets(tavrin::AudioMixer& mixer) {
  struct Silence {
    std::chrono::steady_clock::time_point lastAudible{};
    bool heard = false;
  };
  auto channels = std::make_shared<std::map<int, Silence>>();
  mixer.setTap([channels](const tavrin::MixerTapBlock& block) {
    if (block.channel == tavrin::AudioMixer::kMixedOutput) return;
    bool audible = false;
    for (int16_t s : block.samples) audible = audible || tavrin::isAudible(s);
    if (!audible) return;
    Silence& c = (*channels)[block.channel];
    if (!c.heard || block.handedAt - c.lastAudible > std::chrono::milliseconds(60))
      tavrin::traceEvent(block.channel == tavrin::AudioMixer::kEffectsChannel ? "click" : "speech",
                         block.handedAt);
    c.heard = true;
    c.lastAudible = block.handedAt;
  });
}

// For the end-to-end tests: what the tutor gives its voice, by the name of the prompt or note
// ("said_menu", "said_capture_asked"), as it is given; and each cut ("speech_cut").
class TracedSpeech final : public tavrin::SpeechEngine {
 public:
  explicit TracedSpeech(std::unique_ptr<tavrin::SpeechEngine> engine) : e_(std::move(engine)) {}
  void setRate(int rate) override { e_->setRate(rate); }
  void setVolume(int volume) override { e_->setVolume(volume); }
  int voiceCount() const override { return e_->voiceCount(); }
  std::string voiceDescription(int index) const override { return e_->voiceDescription(index); }
  void setVoice(int index) override { e_->setVoice(index); }
  void setPriority(int priority) override { e_->setPriority(priority); }
  void speak(std::string_view text, int flags, std::string_view label) override {
    if (!label.empty()) tavrin::traceEvent(("said_" + std::string(label)).c_str());
    e_->speak(text, flags, label);
  }
  void cut() override {
    tavrin::traceEvent("speech_cut");
    e_->cut();
  }
  int runningState() const override { return e_->runningState(); }

 private:
  std::unique_ptr<tavrin::SpeechEngine> e_;
};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = runCommandLine(argc, argv)) return *status;

  // Before any thread starts: SIGTERM, SIGINT and SIGHUP end the tutor in order, with the
  // keyboard given back (see end_request.h).
  tavrin::takeEndSignals();
  tavrin::SdlPlatform::prepareProcess();
  tavrin::traceEvent("main");
  tavrin::SdlPlatform platform;
  std::string error;
  if (!platform.findDisplay(&error)) {
    std::fprintf(stderr, "tavrin: %s\n", error.c_str());
    return 1;
  }
  // The settings of the learner chosen (at once when there is one learner).
  tavrin::ChosenSettingsStorage storage;
  // The mixer outlives every speech engine that plays into it.
  auto mixer = std::make_unique<tavrin::AudioMixer>();
  if (tavrin::tracing()) traceSoundOnsets(*mixer);
  // The speech worker (loading espeak-ng, listing its voices: about 40 ms of a core) starts
  // once the first frame is shown, unless a text needs it sooner. Started before, it took a
  // core from the window's making and drawing on a two-core machine; the welcome is half a
  // second away.
  platform.setFramePresentedHook(tavrin::startEspeakWorker);
  const bool opened = platform.open(&error);
  tavrin::traceEvent("window_open");
  if (!opened) {
    // Nothing is held that must be given back, and the speech worker, perhaps still starting,
    // is not waited for: the learner hears at once that there is no display.
    std::fprintf(stderr, "tavrin: cannot open a display: %s\n", error.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  platform.setSound(mixer.get());
  // An unplugged device or a restarted sound server: the tutor goes on silent meanwhile.
  platform.setAudioDeviceHook(
      [&mixer](bool added, uint32_t which) { mixer->onDeviceChange(added, which); });
  platform.setAudioRetryHook([&mixer] { return mixer->reopenLostDevice(); });
  platform.setEngineFactory([&mixer](std::string_view) -> std::unique_ptr<tavrin::SpeechEngine> {
    auto engine = tavrin::createVoiceEngine(*mixer);
    if (tavrin::tracing()) return std::make_unique<TracedSpeech>(std::move(engine));
    return engine;
  });
  platform.setSettingsStorage(&storage);
  tavrin::traceEvent("settings_set");
  tavrin::ProcessValues process;
  // The learner's settings store and history (opened at the first result); both outlive the
  // window that keeps results in them.
  std::unique_ptr<tavrin::PosixSettingsStorage> learnerSettings;
  std::unique_ptr<tavrin::SqliteHistoryStore> history;
  // The class's own lists: on the drive, the learner's own, the machine's.
  tavrin::PosixListFolders lists(tavrin::listFolders());
  tavrin::MainWindow window(platform, process);
  window.tutor().classLists.files = &lists;
  // A class folder gathers each learner's history, copied after every result kept.
  std::unique_ptr<tavrin::ClassFolderCopier> classFolder;
  if (const tavrin::ClassFolderSetting setting = tavrin::classFolderSetting();
      !setting.folder.empty()) {
    classFolder = std::make_unique<tavrin::ClassFolderCopier>(setting.folder, setting.computer);
    window.tutor().history.setKeptHook([&classFolder] { classFolder->requestCopy(); });
    window.tutor().takeNotice = [&classFolder] { return classFolder->takeLearnerNotice(); };
  }
  // The learners of this computer; with one, start-up is as it always was.
  tavrin::LearnerProfiles profiles;
  auto chooseLearner = [&](const tavrin::LearnerPlace& learner) {
    tavrin::PosixStoreOptions options;
    options.learnerSettingsFile = learner.settingsPath;  // empty for the account's own
    learnerSettings = std::make_unique<tavrin::PosixSettingsStorage>(options);
    storage.use(learnerSettings.get());
    auto next = std::make_unique<tavrin::SqliteHistoryStore>(learner.historyPath, learner.name);
    window.tutor().history.attach(next.get(), unixMillisNow);
    history = std::move(next);
    if (classFolder) classFolder->setLearner(learner.historyPath, learner.name);
  };
  tavrin::PosixLearnerRoster roster(profiles, chooseLearner);
  const std::vector<tavrin::LearnerPlace> learners = profiles.list();
  if (learners.size() == 1) chooseLearner(learners.front());
  window.tutor().learners = &roster;
  window.load();
  tavrin::traceEvent("loaded");
  platform.run(window);
  // A last try at results that could not be kept yet, waiting a little longer for a lock; what
  // still cannot be written is said on the error output.
  if (history) {
    history->setLockWaitMs(tavrin::kLastTryLockWaitMs);
    if (const size_t lost = window.tutor().history.finish(); lost > 0)
      std::fprintf(stderr, "%s\n", tavrin::lostResultsLine(history->path(), lost).c_str());
  }
  return 0;
}
