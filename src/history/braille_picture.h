#pragma once
// Braille cells in the teacher's report.
#include <string>

namespace tavrin::report {

// One Braille cell (1..63) with its raised dots filled; hidden from screen readers, as the dots
// are written beside it.
std::string brailleCellPicture(int cell);

// "1 2 4" for cell 11.
std::string brailleDots(int cell);

}  // namespace tavrin::report
