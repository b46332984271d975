#pragma once
// The spoken settings (key click, voice, speed, and the class's own lists when any are found):
// a second screen drawn in the same window, with a voice of its own. While it is in front it
// takes every key and the main window's timers do nothing. Keys are only recorded when pressed;
// its 20 ms timer handles them and speaks, so speaking never holds up a key.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/activity.h"
#include "core/list_library.h"
#include "core/services.h"
#include "core/teacher_lists.h"
#include "platform/settings_storage.h"
#include "platform/sound_output.h"
#include "platform/speech_engine.h"
#include "platform/ui/form.h"

namespace tavrin {

// The design surface the screen is laid out on, scaled to the whole screen when it opens.
inline constexpr double kSettingsDesignWidth = 10005;
inline constexpr double kSettingsDesignHeight = 7485;

struct ScreenPixels {
  int width = 0;
  int height = 0;
};

// What only the settings use, handed in by the shell beside the shared services.
struct SettingsDoors {
  // Makes the settings' own voice, apart from the main window's; none leaves them silent.
  std::function<std::unique_ptr<SpeechEngine>()> makeVoice;
  // Where the key click is heard.
  SoundOutput& sound;
  // Writes the settings to the learner's store; false when they could not be saved.
  std::function<bool(const Settings&)> save;
  // The screen's size, which the settings are laid out to fill.
  std::function<ScreenPixels()> screenSize;
  // Draws the settings' own screen, and measures its print.
  std::function<void(Form&)> paint;
  TextMeasurer& measurer;
  // Finds the class's lists again (a list a teacher has just dropped in a folder) and gives them.
  std::function<const ListLibrary&()> findLists;
  // The main voice's count of words still to be heard to their end: while it is above 0 the
  // settings' words and key click wait too, and leaving sets it back to 0.
  int& syncSpeech;
};

class SettingsActivity : public Activity {
 public:
  // Rows: 0 none (on opening), 1 Key click, 2 Voice, 3 Speed, then a row for each kind of list
  // of the class's own that was found (Words, Sentences, Spelling), and last save and leave.
  static constexpr int kRowNone = 0, kRowKeyClick = 1, kRowVoice = 2, kRowSpeed = 3;
  // Only this many voice names are held.
  static constexpr int kMaxVoices = 100;

  SettingsActivity(Services services, SettingsDoors doors);
  ~SettingsActivity() override;

  // Comes in front: its own voice, its layout, the current values, and the spoken instructions
  // queued. It draws on its own screen, not the main window's.
  void enter(Effects& effects) override;
  // Keys while it is in front: recorded (a newer key replaces an unhandled one), and handled at
  // once when its timer is idle.
  void keyDown(int keyCode, int modifiers, Effects& effects) override;
  // Its 20 ms timer (kSettingsEngine): handles the recorded key, then speaks the queue when its
  // voice has finished what it was saying. It runs only while a key or something to say waits.
  void tick(TimerId timer, Effects& effects) override;
  // F1 is a key like any other here: its click, and nothing said.
  std::string helpPrompt() const override { return {}; }

  // The screen the window shows while the settings are in front.
  Form& form() { return form_; }
  // For tests and the transcript.
  int selectedRow() const { return row_; }
  // The save-and-leave row: 4 without lists of the class's own.
  int exitRow() const { return static_cast<int>(kRowSpeed + 1 + listRows_.size()); }
  const std::string& speechQueue() const { return queue_; }
  SpeechEngine* engine() const { return engine_.get(); }

 private:
  void engineTick(Effects& effects);
  void build(int listRows);
  void showValues(bool opening);
  void paintRows();
  void moveRow(int keyCode);
  void changeValue(int keyCode);
  void changeList(ListKind kind, int keyCode);
  // The list row's kind for a row number; nothing for the other rows.
  std::optional<ListKind> listKindOfRow(int row) const;
  std::string listValue(ListKind kind) const;
  void saveAndLeave(Effects& effects);
  std::string voiceDescription(int index) const;
  // The settings' own speaking pair: literal text only, and only while they are in front.
  void speakAsync(std::string_view text);
  void speakSync(std::string_view text);
  void speakNext();
  void handlePendingKeyAndSpeak(Effects& effects);

  struct PendingKey {
    int keyCode;
    int modifiers;
  };

  Services services_;
  SettingsDoors doors_;
  Form form_{"Settings"};
  bool inFront_ = false;
  bool built_ = false;
  // The lists found when the settings last opened.
  const ListLibrary* lists_ = nullptr;
  std::vector<ListKind> listRows_;  // the kinds of the list rows, in order
  std::unique_ptr<SpeechEngine> engine_;
  int row_ = kRowNone;
  std::optional<PendingKey> pending_;
  std::string queue_;  // what is still to be said; items separated by TAB
  std::vector<std::string> voiceNames_;
  // The value labels' font sizes and tops as laid out, before a long value is fitted.
  std::vector<double> valueFontSizes_;
  std::vector<double> valueTops_;
};

}  // namespace tavrin
