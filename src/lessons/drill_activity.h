#pragma once
// What the keyboard sections and the Braille section do alike as activities: the run timer's
// ticks, the begin button (clicked, or the keys that reach it while it has the focus) and the
// help of each part. Each section's own keys are its subclass's.
#include <string>
#include <string_view>

#include "core/activity.h"
#include "core/drill.h"

namespace tavrin {

class DrillActivity : public Activity {
 public:
  DrillActivity(Services services, DrillPlace place, const BrailleTable& braille,
                const PromptCatalogue& prompts)
      : place_(place), services_(services), braille_(braille), prompts_(prompts) {}

  // The run timer: the clock, the hints to a learner who hesitates, the end of a run.
  void tick(TimerId timer, Effects& effects) override;
  // The begin button starts the part that waits, as the space bar does.
  void click(std::string_view control, int index, Effects& effects) override;
  void focusedKeyDown(std::string_view control, int keyCode, int modifiers,
                      Effects& effects) override;
  // Each part of each section has its own help ("help23": section 2, the exercise).
  std::string helpPrompt() const override;

  const DrillState& state() const { return state_; }
  DrillState& state() { return state_; }

 protected:
  Drill drill(Effects& effects) {
    return Drill{state_, place_, services_, effects, braille_, prompts_};
  }

  DrillState state_;
  DrillPlace place_;
  Services services_;
  const BrailleTable& braille_;
  const PromptCatalogue& prompts_;
};

}  // namespace tavrin
