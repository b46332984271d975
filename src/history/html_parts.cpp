#include "history/html_parts.h"

#include <cmath>

#include "history/report_text.h"

namespace tavrin::report {

std::string cell(std::string_view html) {
  return "<td>" + std::string(html) + "</td>";
}

std::string numberCell(std::string_view html) {
  return "<td class=\"n\">" + std::string(html) + "</td>";
}

std::string numberCell(int64_t value) {
  return numberCell(withCommas(value));
}

std::string scrollBox(std::string_view labelIds, std::string_view inner, std::string_view kind) {
  const std::string k = kind.empty() ? std::string() : " " + std::string(kind);
  return "<div class=\"wide" + k +
         "\"><p class=\"scroll-cue\" aria-hidden=\"true\">Scroll sideways to see all of it.</p>"
         "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-labelledby=\"" +
         std::string(labelIds) + "\">" + std::string(inner) + "</div></div>";
}

std::string caption(std::string_view id, std::string_view html) {
  return "<caption id=\"" + std::string(id) + "\">" + std::string(html) + "</caption>";
}

std::string sectionTitle(int section) {
  return "Section " + std::to_string(section) + ", " + std::string(sectionName(section));
}

std::string kindTitle(int section, int part) {
  return sectionTitle(section) + ": " + std::string(partName(part));
}

std::string trendInWords(const Trend& t, std::string_view unit) {
  const std::string u = (unit == "%" ? "" : " ") + std::string(unit);
  const std::string from = std::to_string(std::lround(t.from));
  const std::string to = std::to_string(std::lround(t.to)) + u;
  switch (t.direction) {
    case Trend::Direction::kRising:
      return "rising, about " + from + " to " + to;
    case Trend::Direction::kFalling:
      return "falling, about " + from + " to " + to;
    case Trend::Direction::kSteady:
      return "steady, about " + std::to_string(std::lround((t.from + t.to) / 2)) + u;
    case Trend::Direction::kUnknown:
      break;
  }
  return "too few runs to tell";
}

}  // namespace tavrin::report
