#pragma once
// The main window's controls on their design grid (twips), scaled to the whole screen at
// start-up, and the F4 colour swap.
#include "platform/ui/form.h"

namespace tavrin {

struct Tutor;

// The design size the layout is drawn on. Fonts follow the vertical factor only.
inline constexpr double kDesignWidth = 9375;
inline constexpr double kDesignHeight = 7485;

// Creates every control of the main window at its design place, size, font and colours.
void buildMainWindow(Form& form);

// Scales every control of the main window to the form's screen size.
void setscreen(Form& form);
void resizescreen(Form& form, double horizontal, double vertical);

// F4: exchanges the back and text colours of the labels.
void swapColours(Form& form);

}  // namespace tavrin
