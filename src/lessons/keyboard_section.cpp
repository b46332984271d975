#include "lessons/keyboard_section.h"

#include <string>

#include "core/key_capture.h"
#include "lessons/runs.h"
#include "platform/key_codes.h"
#include "screens/section_screen.h"

namespace tavrin {
namespace {

// What the shortcuts section's first press of Esc, F1 or F12 waits for.
constexpr int kPendingEscape = 1;
constexpr int kPendingHelp = 2;
constexpr int kPendingLeave = 3;

}  // namespace

void KeyboardSectionActivity::enter(Effects& effects) {
  state_.remedialKeys.clear();
  state_.practiceCapsLock = false;
  services_.capture.ask();
  place_.part = Part::kPractice;
  showSectionScreen(effects.screen(), place_.section, place_.coloursSwapped);
  effects.sayPrompt("practice" + std::to_string(number(place_.section)), Wait::kNo);
  services_.timers.setEnabled(TimerId::kRun, true);
  state_.ticksLeft = kPracticeClockTicks;
}

bool KeyboardSectionActivity::takesShellKey(int keyCode, int modifiers, Effects& effects) {
  if (modifiers != 0 || place_.section != Section::kShortcuts) return false;
  int& pending = state_.shortcutPending;
  // The press that acts clears the state: the next visit to the section (or the next time the
  // key is used) begins with an announcement again, so a single F12 never leaves the programme
  // from the menu it has just returned to, and a single Esc never skips a whole part.
  if (keyCode == vk::kSynEscape && pending == kPendingEscape) {
    pending = 0;
    place_.phase = Phase::kSkip;
    return true;
  }
  if (keyCode == vk::kSynF1 && pending == kPendingHelp) {
    pending = 0;
    place_.idleTicks = 0;
    effects.sayPrompt(helpPrompt(), Wait::kNo);
    return true;
  }
  if (keyCode == vk::kSynF12 && pending == kPendingLeave) {
    pending = 0;
    services_.timers.setEnabled(TimerId::kRun, false);
    place_.idleTicks = 0;
    // Leaving does not wait behind what is still queued: its own words are heard at once.
    effects.cutSpeech();
    effects.moveTo(Section::kMenu);
    return true;
  }
  const char* name = nullptr;
  const char* reminder = nullptr;
  switch (keyCode) {
    case vk::kSynEscape:
      pending = kPendingEscape, name = "k240", reminder = "esc";
      break;
    case vk::kSynF1:
      pending = kPendingHelp, name = "k241", reminder = "F1";
      break;
    case vk::kSynF12:
      pending = kPendingLeave, name = "k244", reminder = "F12";
      break;
    default:
      pending = 0;
      return false;
  }
  // The name and its reminder answer this key only: they wait for nothing, and the next key
  // (the second press among them) makes them stale, so that press is acted on at once whatever
  // was still queued.
  effects.sayKeyName(name);
  effects.sayKeyReminder(reminder);
  return true;
}

void KeyboardSectionActivity::keyDown(int keyCode, int modifiers, Effects& effects) {
  Drill d = drill(effects);
  runKeyDown(d, keyCode, modifiers);
}

}  // namespace tavrin
