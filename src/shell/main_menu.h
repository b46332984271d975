#pragma once
// The spoken main menu: its seven lines (the five sections, Settings, Exit), chosen with the
// arrow keys or the space bar and opened with Enter or a click; and opening a section.
#include <string>
#include <string_view>

#include "core/activity.h"
#include "core/services.h"
#include "core/tutor_session.h"

namespace tavrin {

struct Tutor;

class MainMenuActivity : public Activity {
 public:
  static constexpr int kLines = 7;  // the menu's lines 0..6; line n opens section n + 1

  explicit MainMenuActivity(Services services) : services_(services) {}

  // Draws the menu with no line chosen. What the tutor decides on arriving at the menu is the
  // caller's (settleAtMenu), as is what is said.
  void enter(Effects& effects) override;
  // Every key that reaches the menu: lines chosen and said, Enter opens the chosen one.
  void keyDown(int keyCode, int modifiers, Effects& effects) override;
  // A click on a line chooses it; the shell follows it with Enter, as the keyboard would.
  void click(std::string_view control, int index, Effects& effects) override;
  // The chosen section's own help, or the whole menu's.
  std::string helpPrompt() const override;

  int line() const { return line_; }

 private:
  Services services_;
  int line_ = -1;  // the chosen line; -1 none
};

// Opens a section of the menu (or leaves by its Exit line), as Enter on its line does once what
// was queued has been cut.
void enterSection(Tutor& tutor, Section section);

}  // namespace tavrin
