#pragma once
// The spelling section: its menu and the three kinds of test.
#include <cstdint>

namespace tavrin {

struct Tutor;

void showspelling(Tutor& tutor);
void spellingKeyDown(Tutor& tutor, int16_t keyCode, int16_t modifiers);

}  // namespace tavrin
