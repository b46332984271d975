#include "lessons/drill_activity.h"

#include "core/control_names.h"
#include "lessons/runs.h"
#include "platform/key_codes.h"

namespace tavrin {

void DrillActivity::tick(TimerId timer, Effects& effects) {
  if (timer != TimerId::kRun) return;
  Drill d = drill(effects);
  onRunTick(d);
}

void DrillActivity::click(std::string_view control, int /*index*/, Effects& effects) {
  if (control != control::kBeginButton) return;
  Drill d = drill(effects);
  waitingKeyDown(d, vk::kSpace, 0);
}

void DrillActivity::focusedKeyDown(std::string_view control, int keyCode, int modifiers,
                                   Effects& effects) {
  if (control != control::kBeginButton) return;
  Drill d = drill(effects);
  waitingKeyDown(d, keyCode, modifiers);
}

std::string DrillActivity::helpPrompt() const {
  return "help" + std::to_string(number(place_.section)) + std::to_string(number(place_.part));
}

}  // namespace tavrin
