#include "history/svg_parts.h"

#include <cstdio>

#include "history/report_text.h"

namespace tavrin::report {

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s == "-0" ? "0" : s;
}

std::string svgOpen(std::string_view id, std::string_view kind, double width, double height,
                    std::string_view title, std::string_view desc) {
  const std::string i = escapeHtml(id);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" class=\"" + escapeHtml(kind) +
         "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" aria-labelledby=\"" + i +
         "-t " + i + "-d\"><title id=\"" + i + "-t\">" + escapeHtml(title) + "</title><desc id=\"" +
         i + "-d\">" + escapeHtml(desc) + "</desc>";
}

std::string svgText(double x, double y, std::string_view kind, std::string_view text,
                    std::string_view anchor, std::string_view fill) {
  std::string s =
      "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" class=\"" + std::string(kind) + "\"";
  if (anchor != "start") s += " text-anchor=\"" + std::string(anchor) + "\"";
  if (!fill.empty()) s += " fill=\"" + std::string(fill) + "\"";
  return s + ">" + escapeHtml(text) + "</text>";
}

}  // namespace tavrin::report
