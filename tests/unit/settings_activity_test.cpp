// The settings as an activity on their own: keys and ticks in; what their own voice says, what
// the main voice is asked to say and what is saved, recorded. No window, no real timers.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/control_names.h"
#include "fake_platform.h"
#include "platform/key_codes.h"
#include "recording_effects.h"
#include "settings/settings_activity.h"

namespace tavrin {
namespace {

const std::string kMoveToMenu = "move to " + std::to_string(number(Section::kMenu));

// What the activity asks of the main window. The settings draw on a screen of their own:
// reaching for the main window's screen is noted too.
class MainWindowEffects : public RecordingEffects {
 public:
  Form& screen() override {
    said.emplace_back("main screen");
    return RecordingEffects::screen();
  }
};

// The settings' own voice: two installed voices, and busy while the test says so.
class SettingsVoice : public RecordingSpeech {
 public:
  int voiceCount() const override { return 2; }
  std::string voiceDescription(int index) const override {
    return index == 0 ? "English" : "Welsh";
  }
  void setVoice(int index) override { voice = index; }
  void setRate(int value) override { rate = value; }
  int runningState() const override { return busy ? kRunningStateSpeaking : kRunningStateDone; }
  int voice = -1;
  int rate = 0;
  bool busy = false;
};

class OnOffTimers : public Timers {
 public:
  void setEnabled(TimerId id, bool enabled) override { on[static_cast<std::size_t>(id)] = enabled; }
  bool isEnabled(TimerId id) const override { return on[static_cast<std::size_t>(id)]; }
  std::array<bool, static_cast<std::size_t>(TimerId::kCount)> on{};
};

// The key clicks heard, and whether each held the tutor.
class Clicks : public SoundOutput {
 public:
  void play(std::string_view name, std::span<const uint8_t>, bool synchronous) override {
    heard.push_back(std::string(name) + (synchronous ? " sync" : " async"));
  }
  std::vector<std::string> heard;
};

TeacherList teacherList(ListKind kind, std::string fileName, std::string title, bool usable) {
  TeacherList l;
  l.kind = kind;
  l.fileName = std::move(fileName);
  l.title = title;
  l.shownTitle = title;
  l.usable = usable;
  return l;
}

struct SettingsByEar : ::testing::Test {
  FakePlatform platform;
  KeyCapture capture{platform};
  KeyCatalogue keys;
  ResultHistory history;
  RandomSource random{7};
  LessonMaterial material;
  OnOffTimers timers;
  Clicks clicks;
  MemorySettingsStorage store;
  ListLibrary lists;
  int findings = 0;
  int syncSpeech = 0;
  Settings settings;
  SettingsVoice* voice = nullptr;  // the latest made
  SettingsActivity activity{
      Services{settings, platform, capture, keys, history, random, timers, material},
      SettingsDoors{
          .makeVoice =
              [this] {
                auto made = std::make_unique<SettingsVoice>();
                voice = made.get();
                return made;
              },
          .sound = clicks,
          .save = [this](const Settings& s) { return store.save(s); },
          .screenSize =
              [] {
                return ScreenPixels{1280, 720};
              },
          .paint = [](Form&) {},
          .measurer = platform,
          .findLists = [this]() -> const ListLibrary& {
            ++findings;
            return lists;
          },
          .syncSpeech = syncSpeech,
      }};
  MainWindowEffects effects;

  void tick() { activity.tick(TimerId::kSettingsEngine, effects); }
  bool timerOn() const { return timers.isEnabled(TimerId::kSettingsEngine); }
  // A key as the window gives it: handled at once, or at the timer's next tick.
  void keyOnly(int keyCode) { activity.keyDown(keyCode, 0, effects); }
  // A key, and the timer's ticks until all it asked for is said.
  void press(int keyCode) {
    keyOnly(keyCode);
    for (int ticks = 0; timerOn() && ticks < 10; ++ticks) tick();
  }
  // Opens the settings and lets the instructions be heard, so each key after is answered at once.
  void open() {
    activity.enter(effects);
    tick();
    voice->heard.clear();
  }
  const std::string& value(std::string_view name, int index = -1) {
    return activity.form()(name, index).caption();
  }
};

TEST_F(SettingsByEar, ChangesAreSaidInTheirOwnVoiceAndSavedOnLeaving) {
  activity.enter(effects);
  EXPECT_TRUE(timerOn()) << "the instructions wait to be said";
  tick();
  EXPECT_FALSE(timerOn()) << "nothing left to handle or say";
  for (int key : {vk::kDown, vk::kRight, vk::kDown, vk::kRight, vk::kDown, vk::kRight}) press(key);
  EXPECT_EQ(voice->heard, (std::vector<std::string>{
                              "async Use the up and down arrow keys to choose an option, "
                              "then use the right and left arrow keys to change the value",
                              "async Key click, On", "async Key click, Off", "async Voice, English",
                              "async Welsh", "async Speed, Normal", "async Fast"}));
  // The key that turned the click off was the last to click.
  EXPECT_EQ(clicks.heard, (std::vector<std::string>{"keyok async", "keyok async"}));
  EXPECT_EQ(voice->voice, 1);
  EXPECT_EQ(voice->rate, 2);
  EXPECT_EQ(value(control::settings::kKeyClickValue), "Off");
  EXPECT_EQ(value(control::settings::kVoiceValue), "1 Welsh");
  EXPECT_EQ(value(control::settings::kSpeedValue), "Fast");
  EXPECT_EQ(store.saves, 0) << "nothing is saved before leaving";

  press(vk::kEscape);
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(store.stored.keyClick, "Off");
  EXPECT_EQ(store.stored.voiceIndex, 1);
  EXPECT_EQ(store.stored.speed, 3);
  // Nothing went through the main window but the move back to the menu.
  EXPECT_EQ(effects.said, std::vector<std::string>{kMoveToMenu});
  EXPECT_EQ(activity.engine(), nullptr) << "the settings' own voice goes with them";
  EXPECT_FALSE(timerOn());
}

// Escape anywhere, or Enter on the last row, saves and leaves; a failed save is said in the main
// voice once the menu is back. Enter on another row does nothing.
TEST_F(SettingsByEar, LeavingSavesAndAFailedSaveIsSaidInTheMainVoice) {
  struct Case {
    std::vector<int> keys;
    bool saveFails;
    int saves;
    std::vector<std::string> mainWindow;
  };
  const std::vector<Case> cases = {
      {{vk::kEscape}, false, 1, {kMoveToMenu}},
      {{vk::kEscape}, true, 1, {kMoveToMenu, "prompt saveerror nowait"}},
      {{vk::kUp, vk::kEnter}, true, 1, {kMoveToMenu, "prompt saveerror nowait"}},
      {{vk::kDown, vk::kEnter}, false, 0, {}},
  };
  for (const Case& c : cases) {
    store.failSaves = c.saveFails;
    store.saves = 0;
    effects.said.clear();
    open();
    syncSpeech = 1;
    for (int key : c.keys) press(key);
    EXPECT_EQ(store.saves, c.saves) << c.keys.size() << c.saveFails;
    EXPECT_EQ(effects.said, c.mainWindow) << c.keys.size() << c.saveFails;
    if (c.saves == 1) {
      EXPECT_EQ(syncSpeech, 0) << "the main voice waits for nothing the settings left";
    } else {
      press(vk::kEscape);  // leaves for the next case
    }
  }
}

// While the main voice is set to wait, the settings' words and clicks are heard to their end.
TEST_F(SettingsByEar, WhileTheMainVoiceWaitsSoDoTheSettings) {
  syncSpeech = 1;
  open();
  press(vk::kDown);
  EXPECT_EQ(voice->heard, std::vector<std::string>{"sync Key click, On"});
  EXPECT_EQ(clicks.heard, std::vector<std::string>{"keyok sync"});
}

// Keys are never held up by speech: they are handled at the next tick while the voice is still
// speaking, a newer key replacing one not yet handled, and only the latest words are said once
// the voice is free.
TEST_F(SettingsByEar, ABusyVoiceHoldsTheWordsNotTheKeys) {
  activity.enter(effects);
  voice->busy = true;
  keyOnly(vk::kDown);
  keyOnly(vk::kDown);
  EXPECT_EQ(activity.selectedRow(), SettingsActivity::kRowNone) << "the timer handles them";
  tick();
  EXPECT_EQ(activity.selectedRow(), SettingsActivity::kRowKeyClick) << "the newer key only";
  keyOnly(vk::kDown);
  tick();
  EXPECT_EQ(activity.selectedRow(), SettingsActivity::kRowVoice);
  EXPECT_TRUE(voice->heard.empty());
  EXPECT_TRUE(timerOn());
  voice->busy = false;
  tick();
  EXPECT_EQ(voice->heard, std::vector<std::string>{"async Voice, English"});
  EXPECT_FALSE(timerOn());
}

// A row for each kind of list of the class's own that can be used, between Speed and the save
// row; a list chosen before that is not there now keeps its place until another is chosen.
TEST_F(SettingsByEar, ListRowsOfferTheListsFound) {
  open();
  EXPECT_EQ(activity.exitRow(), 4) << "no lists found: three rows, then save";

  lists.lists = {teacherList(ListKind::kWords, "animals.words", "Animals", true),
                 teacherList(ListKind::kSentences, "long.sentences", "Too long", false),
                 teacherList(ListKind::kSpelling, "week5.spelling", "Week 5", true)};
  settings.spellingList = "gone.spelling";
  press(vk::kEscape);
  open();
  EXPECT_EQ(findings, 2) << "the lists are found again each time the settings open";
  EXPECT_EQ(activity.exitRow(), 6) << "Words and Spelling; the broken sentences are not offered";
  EXPECT_EQ(value(control::settings::kRowName, 3), "Words: ");
  EXPECT_EQ(value(control::settings::kRowName, 4), "Spelling: ");
  EXPECT_EQ(value(control::settings::kListValue, 1), "gone.spelling");

  for (int key : {vk::kUp, vk::kUp, vk::kRight, vk::kRight, vk::kRight, vk::kDown, vk::kRight,
                  vk::kDown, vk::kLeft})
    press(key);
  EXPECT_EQ(voice->heard, (std::vector<std::string>{
                              "async Save the settings and exit", "async Spelling, gone.spelling",
                              "async Week 5", "async Built-in", "async Week 5",
                              // Right on the save row changes nothing and says nothing.
                              "async Save the settings and exit", "async Key click, On",
                              "async Key click, Off"}));
  press(vk::kUp);
  press(vk::kUp);
  press(vk::kUp);
  press(vk::kLeft);
  EXPECT_EQ(voice->heard.back(), "async Animals") << "Left goes round from Built-in";
  EXPECT_EQ(voice->heard.end()[-2], "async Words, Built-in");
  EXPECT_EQ(value(control::settings::kListValue, 0), "Animals");
  press(vk::kEscape);
  EXPECT_EQ(store.stored.wordsList, "animals.words");
  EXPECT_EQ(store.stored.spellingList, "week5.spelling");
}

}  // namespace
}  // namespace tavrin
