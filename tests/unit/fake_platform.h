#pragma once
// Just enough machine for the tutor's rooms in unit tests: nothing is drawn, heard or timed. The
// main window's speech engine keeps what it was given, and the keyboard counts how often it was
// taken and given back.
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/silent.h"

namespace tavrin {

// Keeps what is said: the prompt key (or the literal text) and whether it was waited for.
class RecordingSpeech : public SilentSpeechEngine {
 public:
  void speak(std::string_view text, int flags, std::string_view label) override {
    std::string said(label.empty() ? stripSpeechMarkup(text) : label);
    heard.push_back(((flags & kSpeakAsync) == 0 ? "sync " : "async ") + said);
  }
  void cut() override { heard.emplace_back("cut"); }
  std::vector<std::string> heard;
};

class FakePlatform : public Platform, public Keyboard, public Timers, public TextMeasurer {
 public:
  std::unique_ptr<SpeechEngine> createSpeechEngine(std::string_view) override {
    auto engine = std::make_unique<RecordingSpeech>();
    speech = engine.get();
    return engine;
  }
  SoundOutput& sound() override { return sound_; }
  Timers& timers() override { return *this; }
  Keyboard& keyboard() override { return *this; }
  SettingsStorage& settingsStorage() override { return storage_; }
  TextMeasurer& textMeasurer() override { return *this; }
  int screenWidthPixels() const override { return 1920; }
  int screenHeightPixels() const override { return 1080; }
  void paint(Form&) override {}
  uint64_t clockSeed() override { return 1; }
  void quit() override {}
  int64_t monotonicMs() const override { return 0; }

  bool isKeyDown(int) const override { return false; }
  bool capsLockOn() const override { return false; }
  void switchCapsLockOff() override {}
  bool grab() override {
    ++grabs;
    held = true;
    return true;
  }
  void release() override {
    ++releases;
    held = false;
  }
  CaptureState captureState() const override { return held ? answer : CaptureState::kOff; }
  void postKeyDown(int, int) override {}
  std::string layoutName() const override { return "gb"; }

  void setEnabled(TimerId, bool) override {}
  bool isEnabled(TimerId) const override { return false; }
  double textWidthTwips(std::string_view text, const Font&) override { return text.size() * 100.0; }

  RecordingSpeech* speech = nullptr;  // the latest engine made
  int grabs = 0;
  int releases = 0;
  bool held = false;
  // What the desktop answers while the capture is asked for.
  CaptureState answer = CaptureState::kGranted;

 private:
  SilentSoundOutput sound_;
  MemorySettingsStorage storage_;
};

}  // namespace tavrin
