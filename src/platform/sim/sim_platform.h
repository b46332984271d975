#pragma once
// The simulated platform: a virtual clock, speech and sound recorded into a transcript instead
// of heard, a scripted keyboard, and the real control model. The tutor logic runs on it
// unchanged, so a script of keys gives the transcript a learner would hear.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/programme.h"
#include "platform/timer_schedule.h"

namespace tavrin {

class SimPlatform;

// Virtual speech: 60 ms a character, queued per engine. A cut and a dropped key name are
// transcript events of their own.
class SimSpeechEngine : public SpeechEngine {
 public:
  SimSpeechEngine(SimPlatform& platform, std::string name) : p_(platform), name_(std::move(name)) {}
  void setRate(int rate) override { rate_ = rate; }
  void setVolume(int volume) override { volume_ = volume; }
  int voiceCount() const override;
  std::string voiceDescription(int index) const override;
  void setVoice(int index) override;
  void setPriority(int) override {}
  void speak(std::string_view text, int flags, std::string_view label) override;
  void cut() override;
  int runningState() const override;

  int rate() const { return rate_; }
  int voice() const { return voice_; }

 private:
  SimPlatform& p_;
  std::string name_;
  int rate_ = 0;
  int volume_ = 100;
  int voice_ = 0;
  struct Utterance {
    std::string text;
    int64_t start = 0;
    int64_t end = 0;
    bool keyName = false;
  };
  // Forgets what has been heard to its end.
  void settle();
  int64_t busyUntil() const;
  std::deque<Utterance> queue_;  // being spoken, then waiting, in order
};

class SimPlatform : public Platform, public SoundOutput, public Keyboard, public TextMeasurer {
 public:
  static constexpr int kMsPerCharacter = 60;

  explicit SimPlatform(std::ostream& transcript);

  // Set-up (before the tutor starts).
  void setSeed(uint64_t seed) { seed_ = seed; }
  void setLayout(std::string layout) { layout_ = std::move(layout); }
  // How the desktop answers the keyboard capture: at once (kGranted, the default), by asking the
  // learner first (kPending, as GNOME does), by refusing it, or not at all (kUnavailable). Set
  // while the capture is asked for, it is the desktop's new answer (the learner allowed it, or
  // refused); the tutor hears of it after the event in hand, as from a real desktop.
  void setCaptureAnswer(CaptureState answer);
  void setScreen(int width, int height) { width_ = width, height_ = height; }
  void setVoices(int count) { voices_ = count; }
  int voices() const { return voices_; }
  // Names installed voice `index` as a real engine would; unnamed voices are "Virtual voice n".
  void setVoiceName(int index, std::string name) { voiceNames_[index] = std::move(name); }
  std::string voiceName(int index) const;

  // Platform.
  std::unique_ptr<SpeechEngine> createSpeechEngine(std::string_view screen) override;
  SoundOutput& sound() override { return *this; }
  Timers& timers() override { return schedule_; }
  Keyboard& keyboard() override { return *this; }
  SettingsStorage& settingsStorage() override { return realStorage_ ? *realStorage_ : storage_; }
  MemorySettingsStorage& memoryStorage() { return storage_; }
  // Keeps the settings in `storage` (a real store, for tests of saving) instead of in memory.
  void useSettingsStorage(SettingsStorage* storage) { realStorage_ = storage; }
  TextMeasurer& textMeasurer() override { return *this; }
  int screenWidthPixels() const override { return width_; }
  int screenHeightPixels() const override { return height_; }
  void paint(Form&) override {}
  uint64_t clockSeed() override { return seed_; }
  void quit() override;
  int64_t monotonicMs() const override { return now_; }

  // SoundOutput.
  void play(std::string_view name, std::span<const uint8_t> wave, bool synchronous) override;

  // Keyboard.
  bool isKeyDown(int keyCode) const override { return held_.contains(keyCode); }
  bool capsLockOn() const override { return capsLock_; }
  void switchCapsLockOff() override { capsLock_ = false; }
  bool grab() override;
  void release() override;
  CaptureState captureState() const override { return grabbed_ ? answer_ : CaptureState::kOff; }
  void postKeyDown(int keyCode, int modifiers) override;
  std::string layoutName() const override { return layout_; }

  // TextMeasurer: measured with the real fonts when they can be opened.
  double textWidthTwips(std::string_view text, const Font& font) override;

  // The virtual clock and the script's keyboard.
  int64_t now() const { return now_; }
  void advanceBy(int64_t ms) { now_ += ms; }
  void press(int keyCode) { held_.insert(keyCode); }
  void releaseKey(int keyCode) { held_.erase(keyCode); }
  void toggleCapsLock() { capsLock_ = !capsLock_; }
  TimerSchedule& schedule() { return schedule_; }

  // The event loop's steps, as the real one takes them: keys the keyboard capture posted, in
  // order, and the desktop's news about the capture; then every timer due up to `target`, with the
  // clock moved on to each, posted keys first each time; then the clock at `target`. Nothing once
  // the programme has ended.
  void deliverPostedKeys(Programme& programme);
  void runUntil(Programme& programme, int64_t target);
  bool quitRequested() const { return quit_; }

  // A transcript line at the current virtual time.
  std::ostream& line();
  // For each "say" line so far, in order: whether that speech came unasked (kSpeakUnasked)
  // rather than answering a key, and when it begins to be heard (after what was queued before
  // it). Kept beside the transcript, which does not show them.
  const std::vector<bool>& unaskedSays() const { return unaskedSays_; }
  const std::vector<int64_t>& sayStarts() const { return sayStarts_; }
  void noteSay(bool unasked, int64_t start) {
    unaskedSays_.push_back(unasked);
    sayStarts_.push_back(start);
  }

 private:
  std::ostream& out_;
  int64_t now_ = 0;
  TimerSchedule schedule_;
  uint64_t seed_ = 1;
  std::string layout_ = "gb";
  int width_ = 1920, height_ = 1080;
  int voices_ = 3;
  std::map<int, std::string> voiceNames_;
  std::set<int> held_;
  bool capsLock_ = false;
  bool grabbed_ = false;
  CaptureState answer_ = CaptureState::kGranted;
  // The capture state the programme was last told of.
  CaptureState told_ = CaptureState::kOff;
  bool quit_ = false;
  std::vector<bool> unaskedSays_;
  std::vector<int64_t> sayStarts_;
  std::deque<std::pair<int, int>> posted_;
  std::unique_ptr<TextMeasurer> fonts_;
  MemorySettingsStorage storage_;
  SettingsStorage* realStorage_ = nullptr;
  bool fontsTried_ = false;
};

// Quotes a text for the transcript: backslash, double quote and control characters escaped.
std::string quoteForTranscript(std::string_view text);

}  // namespace tavrin
