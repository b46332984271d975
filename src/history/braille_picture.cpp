#include "history/braille_picture.h"

#include "history/svg_parts.h"

namespace tavrin::report {

std::string brailleDots(int cell) {
  std::string dots;
  for (int d = 0; d < 6; ++d)
    if (cell & (1 << d)) dots += (dots.empty() ? "" : " ") + std::to_string(d + 1);
  return dots;
}

std::string brailleCellPicture(int cell) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 60 88\" "
      "width=\"60\" height=\"88\" aria-hidden=\"true\">";
  svg +=
      "<rect x=\"1\" y=\"1\" width=\"58\" height=\"86\" rx=\"8\" fill=\"#ffffff\" "
      "stroke=\"#5a6070\" stroke-width=\"2\"/>";
  for (int d = 0; d < 6; ++d) {
    const double cx = d < 3 ? 18 : 42, cy = 20 + 24 * (d % 3);
    const bool raised = cell & (1 << d);
    svg += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"8\" fill=\"" +
           (raised ? "#1b1d22" : "none") + "\" stroke=\"#5a6070\" stroke-width=\"" +
           (raised ? "0" : "1.5") + "\"/>";
  }
  return svg + "</svg>";
}

}  // namespace tavrin::report
