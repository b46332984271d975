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

void appendReadableTime(std::string& out, std::string_view iso) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const bool shaped = iso.size() >= 16 && iso[4] == '-' && iso[7] == '-' && iso[10] == 'T' &&
                      std::isdigit(static_cast<unsigned char>(iso[5])) &&
                      std::isdigit(static_cast<unsigned char>(iso[6]));
  const int month = shaped ? (iso[5] - '0') * 10 + (iso[6] - '0') : 0;
  if (month < 1 || month > 12) {
    out += escapeHtml(iso);
    return;
  }
  if (iso[8] != '0') out += iso[8];
  out += iso[9];
  out += ' ';
  out += kMonths[month - 1];
  out += ' ';
  out += escapeHtml(iso.substr(0, 4));
  out += ' ';
  out += escapeHtml(iso.substr(11, 5));
}

std::string readableTime(std::string_view iso) {
  std::string out;
  appendReadableTime(out, iso);
  return out;
}

std::string readableDate(std::string_view iso) {
  std::string t = readableTime(iso);
  const auto space = t.rfind(' ');
  return space == std::string::npos ? t : t.substr(0, space);
}

}  // namespace tavrin::report
