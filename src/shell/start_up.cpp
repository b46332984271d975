#include "shell/start_up.h"

#include "core/braille_table.h"
#include "core/control_names.h"
#include "core/key_capture.h"
#include "core/key_catalogue.h"
#include "core/list_library.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "platform/resources.h"
#include "platform/settings_files.h"
#include "screens/layout.h"
#include "screens/section_screen.h"
#include "shell/learner_choice.h"
#include "shell/menu_state.h"
#include "shell/tutor_effects.h"

namespace tavrin {
namespace {

void applyVoiceSettings(Tutor& t) {
  SpeechEngine* e = t.engine.get();
  if (!e) return;
  const Settings& st = t.process.settings;
  if (st.voiceIndex >= 0 && st.voiceIndex < e->voiceCount()) e->setVoice(st.voiceIndex);
  e->setRate((st.speed - 2) * 2);
  e->setPriority(2);
}

// Loads the lists (the built-in ones, or the class's own the settings choose, read for the
// learner's keyboard) and the prompt catalogue, after the key tables.
void loadCatalogues(Tutor& t) {
  refreshListLibrary(t.classLists, t.keys);
  useChosenLists(t.classLists, t.process.settings, t.material);
  t.prompts.load(textResource("speech"));
}

// What the learner is to hear about lists that could not be used, after what was just said.
void sayListNotices(Tutor& t) {
  for (const std::string& notice : t.classLists.notices) t.sayTextAsync(notice);
  t.classLists.notices.clear();
}

// Lays out the key tables and captions the on-screen keyboard, then loads the text resources.
void init(Tutor& t) {
  t.keys.build(layoutFromName(t.keyboard().layoutName()));
  t.keys.captionButtons(t.form);
  loadCatalogues(t);
}

// Reads the learner's settings and gives the voice and its speed to the engine.
void loadSettings(Tutor& t) {
  Settings& st = t.process.settings;
  st = Settings{};
  t.platform.settingsStorage().load(st);
  normaliseSettings(st);
  // The voice list is not asked for here: the speech engine is still starting, and the window
  // waits for the tutor to load. A voice no longer offered is let go at the welcome.
  if (t.engine) {
    t.engine->setVolume(100);
    t.engine->setPriority(2);
    t.engine->setRate((st.speed - 2) * 2);
    t.engine->setVoice(0);
    if (st.voiceIndex >= 0) t.engine->setVoice(st.voiceIndex);
  }
}

void welcome(Tutor& t) {
  Settings& st = t.process.settings;
  if (t.engine && st.voiceIndex >= t.engine->voiceCount()) st.voiceIndex = 0;
  t.sayPromptAsync("welcome");
  sayListNotices(t);
}

}  // namespace

void followLayout(Tutor& t) {
  const KeyboardLayout now = layoutFromName(t.keyboard().layoutName());
  if (now == t.keys.layout()) return;
  t.keys.build(now);
  t.keys.captionButtons(t.form);
  const Section s = t.session.section;
  if (s >= Section::kLetters && s <= Section::kShortcuts) capitaliseLetterKeys(t.form);
}

void startTutor(Tutor& t) {
  t.engine = t.platform.createSpeechEngine("main");
  t.speaker.setEngine(t.engine.get());
  t.process.activeScreen = kMainScreenName;
  loadSettings(t);
  t.form.setScreenSize(t.platform.screenWidthPixels() * kTwipsPerPixel,
                       t.platform.screenHeightPixels() * kTwipsPerPixel);
  buildMainWindow(t.form);
  setscreen(t.form);
  t.random.seed(t.platform.clockSeed());
  init(t);
  t.form.setBackColour(colours::kBlack);
  // The status line sits at the very bottom of the screen.
  Control& exitHint = t.form(control::kExitHint);
  double top = t.form.screenHeight() - exitHint.height();
  exitHint.setTop(top);
  t.form(control::kHelpHint).setTop(top);
  t.form(control::kMessage).setTop(top);
  t.session.exitKeyDelay = 1;
  t.session.exitKeySpeed = 31;
  t.process.hookRedirect = false;
  // Several learners share the computer: the first question is who is learning.
  if (severalLearners(t)) {
    showLearnerMenu(t);
  } else {
    settleAtMenu(t);
  }
  t.braille.build();
  t.timers().setEnabled(TimerId::kWelcome, true);
  t.timers().setEnabled(TimerId::kIdle, true);
}

void onWelcomeTick(Tutor& t) {
  if (!t.isActiveScreen()) return;
  t.timers().setEnabled(TimerId::kWelcome, false);
  if (t.session.whoIsLearning.asking) {
    askWhoIsLearning(t);
    return;
  }
  welcome(t);
}

void learnerChosen(Tutor& t, const std::string& shownName) {
  loadSettings(t);
  // Their own lists, which may differ from the last learner's.
  useChosenLists(t.classLists, t.process.settings, t.material);
  settleAtMenu(t);
  t.sayTextAsync("Hello, " + shownName + ".");
  welcome(t);
}

void returnFromSettings(Tutor& t) {
  t.process.activeScreen = kMainScreenName;
  t.session.section = Section::kMenu;
  // Back from the settings: the menu is on the screen, and said, at once.
  t.cutSpeech();
  settleAtMenu(t);
  t.repaint();
  applyVoiceSettings(t);
  // The settings may have chosen other lists.
  useChosenLists(t.classLists, t.process.settings, t.material);
  t.sayTextSync("Main menu");
  sayListNotices(t);
}

void showMenuAgain(Tutor& t) {
  TutorSession& s = t.session;
  settleAtMenu(t);
  t.repaint();
  s.section = Section::kMenu;
  s.part = Part::kNone;
  t.sayPromptSync("menu");
}

void leaveToMenu(Tutor& t) {
  TutorSession& s = t.session;
  if (s.paused()) {
    TutorEffects effects(t);
    t.activity(ActivityKind::kPause)->keyDown(vk::kF12, 0, effects);
    return;
  }
  t.timers().setEnabled(TimerId::kRun, false);
  s.idleTicks = 0;
  // Leaving does not wait behind what is still queued: its own words are heard at once.
  t.cutSpeech();
  if (s.section != Section::kMenu) {
    showMenuAgain(t);
    return;
  }
  t.sayPromptSync("goodbye");
  t.capture.giveBack();
  // The desktop's keyboard delay and repeat rate are the learner's own: left untouched.
  s.ending = true;
  t.platform.quit();
}

void leaveOnCloseRequest(Tutor& t) {
  t.capture.giveBack();
  t.cutSpeech();
  // The short farewell: the desktop gives a closing window only a moment.
  t.sayPromptSync("quit");
  t.session.ending = true;
  t.platform.quit();
}

void leaveByExitLine(Tutor& t) {
  t.session.section = Section::kExit;
  t.capture.giveBack();
  t.cutSpeech();
  t.sayPromptSync("goodbye");
  t.session.ending = true;
  t.platform.quit();
}

}  // namespace tavrin
