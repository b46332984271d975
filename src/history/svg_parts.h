#pragma once
// Pieces every picture of the teacher's report is drawn with.
#include <string>
#include <string_view>

namespace tavrin::report {

// A length in the picture's units, "12.5".
std::string num(double v);

// An <svg> named for screen readers by its title and description, `width` by `height` units,
// of class `kind` (the page's style sizes each kind so its words are never under 12 pixels).
std::string svgOpen(std::string_view id, std::string_view kind, double width, double height,
                    std::string_view title, std::string_view desc);

// <text> at (x, y) of class `kind`, anchored "start", "middle" or "end", its words escaped.
std::string svgText(double x, double y, std::string_view kind, std::string_view text,
                    std::string_view anchor = "start", std::string_view fill = "");

}  // namespace tavrin::report
