#pragma once
// An activity is one thing the learner can be doing: the main menu, a keyboard section,
// Braille, spelling, the settings. It owns its state, reaches what every activity shares only
// through the services handed to it, takes the learner's keys, clicks and its timers' ticks,
// and answers through effects. The shell routes each event to the activity in front.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/effects.h"
#include "platform/timers.h"

namespace tavrin {

// The activities the learner moves between; one keyboard section serves the three sections of
// keys, given each one's content.
// The pause comes in front of any of them.
enum class ActivityKind { kMainMenu, kKeyboardSection, kBraille, kSpelling, kSettings, kPause };
inline constexpr std::size_t kActivityKinds = 6;

class Activity {
 public:
  virtual ~Activity() = default;

  // Comes in front: draws its screen, sets itself up afresh and says what it is.
  virtual void enter(Effects& effects) = 0;
  virtual void keyDown(int keyCode, int modifiers, Effects& effects) = 0;
  virtual void keyUp(int /*keyCode*/, int /*modifiers*/, Effects& /*effects*/) {}
  virtual void tick(TimerId /*timer*/, Effects& /*effects*/) {}
  // A key that reaches the control that had the focus when it was pressed (by its name), after
  // the shell has routed it.
  virtual void focusedKeyDown(std::string_view /*control*/, int /*keyCode*/, int /*modifiers*/,
                              Effects& /*effects*/) {}
  // A key the shell would act on itself (Escape, F1, F12), offered first: true when the
  // activity takes it as its own.
  virtual bool takesShellKey(int /*keyCode*/, int /*modifiers*/, Effects& /*effects*/) {
    return false;
  }
  // A control marked clickable, by its name and index.
  virtual void click(std::string_view /*control*/, int /*index*/, Effects& /*effects*/) {}
  // The prompt F1 says here, by its key.
  virtual std::string helpPrompt() const = 0;
};

}  // namespace tavrin
