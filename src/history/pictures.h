#pragma once
// The pictures of the teacher's report, as inline SVG: speed and accuracy over time, the
// keyboard with its missed keys, and Braille cells. Each picture carries a title and a
// description for screen readers; the report puts a text summary beside it as well.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/history_storage.h"

namespace tavrin::report {

// A line chart of the runs' speed (words per minute, left scale) and accuracy (percent, right
// scale), oldest first. Long histories are drawn as averages of equal groups of runs.
std::string progressChart(const std::vector<const RunRecord*>& runs, std::string_view title,
                          std::string_view id);

// The key of the keyboard picture that stands for a drilled item: a character ("f", "£",
// " ") or a shortcut's label ("Ctrl-S" gives the S key); empty when the picture has none.
std::string keyOfItem(std::string_view item);

// A full-size United Kingdom keyboard; each key in `missed` (by keyOfItem) is shaded by how
// often it was missed, with the count written on it.
std::string keyboardPicture(const std::map<std::string, int>& missed, std::string_view title,
                            std::string_view id);

// One Braille cell (1..63) with its raised dots filled.
std::string brailleCellPicture(int cell);

// "1 2 4" for cell 11.
std::string brailleDots(int cell);

}  // namespace tavrin::report
