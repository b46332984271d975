#include "history/report/report_text.h"

namespace tavrin::report {

std::string_view sectionName(int section) {
  switch (section) {
    case 1:
      return "Letter keys";
    case 2:
      return "Letters and punctuation";
    case 3:
      return "Shortcuts and other keys";
    case 4:
      return "Braille introduction";
    case 5:
      return "Spelling";
    default:
      return "Unknown section";
  }
}

std::string_view partName(int part) {
  switch (part) {
    case 1:
      return "practice";
    case 2:
      return "exercise";
    case 3:
      return "test";
    case 4:
      return "exam";
    case 5:
      return "remedial";
    default:
      return "unknown part";
  }
}

std::string_view spellingKindName(int kind) {
  switch (kind) {
    case 1:
      return "right or wrong";
    case 2:
      return "multiple choice";
    case 3:
      return "straight spelling";
    default:
      return "spelling";
  }
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string csvField(std::string_view text) {
  std::string value(text);
  const bool formula =
      !value.empty() && std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos;
  if (formula) value.insert(0, 1, '\'');
  if (!formula && value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string readableTime(std::string_view iso) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (iso.size() < 16 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T') return std::string(iso);
  const int month = (iso[5] - '0') * 10 + (iso[6] - '0');
  if (month < 1 || month > 12) return std::string(iso);
  std::string day(iso.substr(8, 2));
  if (day[0] == '0') day.erase(0, 1);
  return day + " " + kMonths[month - 1] + " " + std::string(iso.substr(0, 4)) + " " +
         std::string(iso.substr(11, 5));
}

}  // namespace tavrin::report
