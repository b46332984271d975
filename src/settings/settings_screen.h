#pragma once
// The spoken settings screen (key click, voice, speed, and the class's own lists when any are
// found): a second screen drawn in the same window. While it is in front (`activeScreen`
// "Settings") it takes every key and the main window's timers do nothing. Keys are only recorded
// when pressed; the screen's 20 ms timer handles them and speaks, so speaking never holds up a key.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/teacher_lists.h"
#include "platform/speech_engine.h"
#include "platform/ui/form.h"

namespace tavrin {

struct Tutor;

// The design surface the screen is laid out on, scaled to the whole screen when it loads.
inline constexpr double kSettingsDesignWidth = 10005;
inline constexpr double kSettingsDesignHeight = 7485;

class SettingsScreen {
 public:
  // Rows: 0 none (on opening), 1 Key click, 2 Voice, 3 Speed, then a row for each kind of list
  // of the class's own that was found (Words, Sentences, Spelling), and last save and leave.
  static constexpr int16_t kRowNone = 0, kRowKeyClick = 1, kRowVoice = 2, kRowSpeed = 3;
  // Only this many voice names are held.
  static constexpr int kMaxVoices = 100;

  // `onLeave` brings the main window back in front once the settings are saved.
  SettingsScreen(Tutor& main, std::function<void()> onLeave);
  ~SettingsScreen();

  // Brings the screen in front: its own engine, its layout, the current values, and the spoken
  // instructions queued.
  void open();
  // Keys while the screen is in front: recorded (a newer key replaces an unhandled one), and
  // handled at once when the screen's timer is idle.
  void keyDown(int16_t keyCode, int16_t modifiers);
  // The screen's 20 ms timer: handles the recorded key, then speaks the queue when the engine
  // has finished what it was saying. It runs only while a key or something to say waits.
  void engineTick();
  Form& form() { return form_; }

  // For tests and the transcript.
  int16_t selectedRow() const { return row_; }
  // The save-and-leave row: 4 without lists of the class's own.
  int16_t exitRow() const { return static_cast<int16_t>(kRowSpeed + 1 + listRows_.size()); }
  const std::string& speechQueue() const { return queue_; }
  SpeechEngine* engine() const { return engine_.get(); }

 private:
  void build(int listRows);
  void showValues(bool opening);
  void paintRows();
  void moveRow(int16_t keyCode);
  void changeValue(int16_t keyCode);
  void changeList(ListKind kind, int16_t keyCode);
  // The list row's kind for a row number; nothing for the other rows.
  std::optional<ListKind> listKindOfRow(int16_t row) const;
  std::string listValue(ListKind kind) const;
  void saveAndLeave();
  std::string voiceDescription(int index) const;
  // The screen's speaking pair: literal text only, and only while the screen is in front.
  void speakAsync(std::string_view text);
  void speakSync(std::string_view text);
  void speakNext();
  void handlePendingKeyAndSpeak();

  struct PendingKey {
    int16_t keyCode;
    int16_t modifiers;
  };

  Tutor& main_;
  std::function<void()> onLeave_;
  Form form_{"Settings"};
  bool built_ = false;
  std::vector<ListKind> listRows_;  // the kinds of the list rows, in order
  std::unique_ptr<SpeechEngine> engine_;
  int16_t row_ = kRowNone;
  std::optional<PendingKey> pending_;
  std::string queue_;  // what is still to be said; items separated by TAB
  int16_t engineState_ = kRunningStateDone;
  std::vector<std::string> voiceNames_;
  // The value labels' font sizes and tops as laid out, before a long value is fitted.
  std::vector<double> valueFontSizes_;
  std::vector<double> valueTops_;
};

}  // namespace tavrin
