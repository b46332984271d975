#pragma once
// Pieces of the teacher's report page shared by its parts.
#include <string>
#include <string_view>

#include "history/learner_figures.h"

namespace tavrin::report {

// A learner as the page shows them: the history, its figures, the id of their section.
struct ShownLearner {
  const LearnerHistory* history = nullptr;
  LearnerFigures figures;
  std::string id;    // "learner-1"
  std::string name;  // escaped for HTML
};

// A table cell of text already escaped; number cells are aligned right.
std::string cell(std::string_view html);
std::string numberCell(std::string_view html);
std::string numberCell(int64_t value);

// A wide table or picture in a box of its own that scrolls sideways on a narrow screen, so the
// page itself never does. It can be reached with the keyboard (to scroll it with the arrows)
// and is named by the elements `labelIds` (the learner's heading and a table's caption or a
// picture's title), so no two boxes have one name. A line above it
// says it scrolls where the screen is narrow. `kind` adds classes ("no-print").
std::string scrollBox(std::string_view labelIds, std::string_view inner,
                      std::string_view kind = "");
// A table's caption with an id, to name its box.
std::string caption(std::string_view id, std::string_view html);

// "Section 1, Letter keys".
std::string sectionTitle(int section);
// "Section 1, Letter keys: exercise".
std::string kindTitle(int section, int part);

// "Rising", "steady", "falling" with the figures: "rising, about 9 to 21 words per minute".
std::string trendInWords(const Trend& t, std::string_view unit);

}  // namespace tavrin::report
