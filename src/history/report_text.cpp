#include "history/report_text.h"

#include <cctype>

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

std::string runLength(int seconds) {
  if (seconds > 0 && seconds % 60 == 0) return plural(seconds / 60, "minute", "minutes");
  return plural(seconds, "second", "seconds");
}

std::string plural(int64_t n, std::string_view one, std::string_view many) {
  return withCommas(n) + " " + std::string(n == 1 ? one : many);
}

std::string withCommas(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

}  // namespace tavrin::report
