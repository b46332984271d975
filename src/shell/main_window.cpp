#include "shell/main_window.h"

#include "core/control_names.h"
#include "core/key_capture.h"
#include "core/list_library.h"
#include "core/pause_steps.h"
#include "platform/key_codes.h"
#include "shell/desktop_capture.h"
#include "shell/dispatcher.h"
#include "shell/help_pause.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "shell/tutor_effects.h"

namespace tavrin {

void MainWindow::load() {
  startTutor(tutor_);
}

SettingsDoors MainWindow::settingsDoors() {
  Platform& p = tutor_.platform;
  return {
      .makeVoice = [&p] { return p.createSpeechEngine("settings"); },
      .sound = p.sound(),
      .save = [&p](const Settings& settings) { return p.settingsStorage().save(settings); },
      .screenSize =
          [&p] {
            return ScreenPixels{p.screenWidthPixels(), p.screenHeightPixels()};
          },
      .paint = [&p](Form& form) { p.paint(form); },
      .measurer = p.textMeasurer(),
      .findLists = [this]() -> const ListLibrary& {
        refreshListLibrary(tutor_.classLists, tutor_.keys);
        return tutor_.classLists.library;
      },
      .syncSpeech = tutor_.process.syncSpeech,
  };
}

void MainWindow::keyDown(int keyCode, int modifiers) {
  if (!isValidKeyCode(keyCode) || ending()) return;
  if (tutor_.process.activeScreen == kSettingsScreenName) {
    TutorEffects effects(tutor_);
    settings_.keyDown(keyCode, modifiers, effects);
    return;
  }
  if (!tutor_.isActiveScreen()) return;
  followLayout(tutor_);
  int code = keyCode;
  if (tutor_.capture.takeKeyDown(code, modifiers, tutor_.process.hookRedirect)) return;
  // The key goes to the control that had the focus when it was pressed, after the window's
  // preview has run.
  Control* focus = tutor_.form.focus();
  routeKeyDown(tutor_, code, modifiers);
  if (ending() || !focus) return;
  if (focus->name() == control::kBeginButton ||
      (focus->name() == control::kChordEntry && focus->visible())) {
    TutorEffects effects(tutor_);
    frontDrill(tutor_).focusedKeyDown(focus->name(), code, modifiers, effects);
  }
}

void MainWindow::keyUp(int keyCode, int modifiers) {
  if (!isValidKeyCode(keyCode) || ending() || !tutor_.isActiveScreen()) return;
  Control* focus = tutor_.form.focus();
  if (!focus || focus->name() != control::kChordEntry || !focus->visible()) return;
  TutorEffects effects(tutor_);
  // The pause is in front of the section: a release resumes (the Pause key's own release
  // aside, as its key-down has already paused or resumed).
  if (pause_.inFront() && keyCode != vk::kPause) {
    pause_.keyUp(keyCode, modifiers, effects);
    braille_.keyUpWhilePaused(keyCode);
    return;
  }
  braille_.keyUp(keyCode, modifiers, effects);
}

void MainWindow::click(std::string_view name, int index) {
  if (ending() || !tutor_.isActiveScreen()) return;
  Form& f = tutor_.form;
  Control* c = f.find(name, index);
  if (!c || !c->visible()) return;
  if (name == control::kMenuLine)
    menuLineClicked(tutor_, index);
  else if (name == control::kKey)
    onScreenKeyClicked(tutor_, index);
  else if (name == control::kBeginButton)
    beginPart(tutor_);
}

bool MainWindow::closeRequested() {
  if (ending()) return true;
  return onCloseRequest(tutor_);
}

bool MainWindow::asksBeforeClosing() const {
  return closeRequestIsAltF4(tutor_);
}

void MainWindow::captureChanged(CaptureState state) {
  if (ending()) return;
  onCaptureChanged(tutor_, state);
}

void MainWindow::timer(TimerId id) {
  if (ending()) return;
  switch (id) {
    case TimerId::kRun: {
      // A paused run loses no time and gives no hints: the pause is in front of it.
      if (!tutor_.isActiveScreen() || pause_.inFront()) break;
      TutorEffects effects(tutor_);
      frontDrill(tutor_).tick(id, effects);
      break;
    }
    case TimerId::kWelcome: {
      const Speaker::Unasked unasked(tutor_.speaker);
      onWelcomeTick(tutor_);
      break;
    }
    case TimerId::kIdle: {
      // Prompts to a learner who has gone quiet, and the pause they lead to.
      const Speaker::Unasked unasked(tutor_.speaker);
      onIdleTick(tutor_);
      if (tutor_.takeNotice && tutor_.isActiveScreen() && !ending())
        if (const std::string notice = tutor_.takeNotice(); !notice.empty())
          tutor_.sayTextAsync(notice);
      break;
    }
    case TimerId::kSettingsEngine: {
      TutorEffects effects(tutor_);
      settings_.tick(id, effects);
      break;
    }
    default:
      break;
  }
}

}  // namespace tavrin
