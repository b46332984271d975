#include "history/pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "history/report_text.h"

namespace tavrin::report {
namespace {

// Long histories are averaged down to this many points per chart.
constexpr size_t kMostPoints = 120;

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

struct Point {
  double wpm = 0;
  double accuracy = 0;
};

std::string svgOpen(std::string_view id, int width, int height, std::string_view title,
                    std::string_view desc) {
  const std::string i = escapeHtml(id);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 " +
         std::to_string(width) + " " + std::to_string(height) + "\" aria-labelledby=\"" + i +
         "-t " + i + "-d\"><title id=\"" + i + "-t\">" + escapeHtml(title) + "</title><desc id=\"" +
         i + "-d\">" + escapeHtml(desc) + "</desc>";
}

}  // namespace

std::string progressChart(const std::vector<const RunRecord*>& runs, std::string_view title,
                          std::string_view id) {
  constexpr double left = 64, right = 656, top = 44, bottom = 250;
  std::vector<Point> points;
  const size_t n = runs.size();
  const size_t groups = std::min(n, kMostPoints);
  for (size_t g = 0; g < groups; ++g) {
    const size_t from = g * n / groups, to = (g + 1) * n / groups;
    Point p;
    for (size_t i = from; i < to; ++i) p.wpm += runs[i]->wpm, p.accuracy += runs[i]->accuracy;
    p.wpm /= double(to - from);
    p.accuracy /= double(to - from);
    points.push_back(p);
  }
  double most = 10;
  for (const Point& p : points) most = std::max(most, p.wpm);
  // A scale in twenties, so the quarter lines fall on whole fives.
  const double scale = std::ceil(most / 20) * 20;

  std::string desc = "Line chart of " + std::to_string(n) + (n == 1 ? " run" : " runs");
  if (groups < n) desc += ", each point the average of about " + std::to_string(n / groups);
  desc += ": speed in words per minute and accuracy in percent.";
  std::string svg = svgOpen(id, 720, 290, title, desc);
  svg += "<rect x=\"0\" y=\"0\" width=\"720\" height=\"290\" fill=\"#ffffff\"/>";
  // Grid and scales: speed on the left, accuracy on the right.
  for (int step = 0; step <= 4; ++step) {
    const double y = bottom - (bottom - top) * step / 4;
    svg += "<line x1=\"" + num(left) + "\" x2=\"" + num(right) + "\" y1=\"" + num(y) + "\" y2=\"" +
           num(y) + "\" stroke=\"#d0d4dc\" stroke-width=\"1\"/>";
    svg += "<text x=\"" + num(left - 8) + "\" y=\"" + num(y + 5) +
           "\" text-anchor=\"end\" class=\"axis\">" +
           std::to_string(int(std::lround(scale * step / 4))) + "</text>";
    svg += "<text x=\"" + num(right + 8) + "\" y=\"" + num(y + 5) + "\" class=\"axis\">" +
           std::to_string(25 * step) + "%</text>";
  }
  svg += "<text x=\"" + num(left - 8) + "\" y=\"24\" text-anchor=\"end\" class=\"axis\">wpm</text>";
  if (n > 0) {
    svg += "<text x=\"" + num(left) + "\" y=\"276\" class=\"axis\">" +
           readableDate(runs.front()->started) + "</text>";
    if (n > 1)
      svg += "<text x=\"" + num(right) + "\" y=\"276\" text-anchor=\"end\" class=\"axis\">" +
             readableDate(runs.back()->started) + "</text>";
  }
  auto xOf = [&](size_t i) {
    return points.size() == 1 ? (left + right) / 2
                              : left + (right - left) * double(i) / double(points.size() - 1);
  };
  auto series = [&](auto valueOf, double max, const char* colour, const char* dash, bool square) {
    std::string line = "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
                       "\" stroke-width=\"3\" stroke-linejoin=\"round\"" +
                       (dash[0] ? " stroke-dasharray=\"" + std::string(dash) + "\"" : "") +
                       " points=\"";
    std::string marks;
    for (size_t i = 0; i < points.size(); ++i) {
      const double x = xOf(i),
                   y = bottom - (bottom - top) * std::min(valueOf(points[i]), max) / max;
      line += num(x) + "," + num(y) + " ";
      if (points.size() <= 40)
        marks += square ? "<rect x=\"" + num(x - 4) + "\" y=\"" + num(y - 4) +
                              "\" width=\"8\" height=\"8\" fill=\"" + colour + "\"/>"
                        : "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"4.5\" fill=\"" +
                              colour + "\"/>";
    }
    return line + "\"/>" + marks;
  };
  svg += series([](const Point& p) { return p.accuracy; }, 100.0, "#b34700", "8 5", true);
  svg += series([](const Point& p) { return p.wpm; }, scale, "#1f4fb4", "", false);
  // Legend: line style and marker tell the two apart without colour.
  svg +=
      "<line x1=\"64\" x2=\"100\" y1=\"16\" y2=\"16\" stroke=\"#1f4fb4\" stroke-width=\"3\"/>"
      "<circle cx=\"82\" cy=\"16\" r=\"4.5\" fill=\"#1f4fb4\"/>"
      "<text x=\"108\" y=\"21\" class=\"legend\">Speed (words per minute)</text>"
      "<line x1=\"360\" x2=\"396\" y1=\"16\" y2=\"16\" stroke=\"#b34700\" stroke-width=\"3\" "
      "stroke-dasharray=\"8 5\"/><rect x=\"374\" y=\"12\" width=\"8\" height=\"8\" "
      "fill=\"#b34700\"/><text x=\"404\" y=\"21\" class=\"legend\">Accuracy (percent)</text>";
  return svg + "</svg>";
}

std::string keyOfItem(std::string_view item) {
  std::string key(item);
  // A shortcut's label names its key after the last modifier: "Ctrl-S", "Shift-Up".
  for (std::string_view mod : {"Ctrl-", "Alt-", "Shift-"})
    while (key.size() > mod.size() && key.compare(0, mod.size(), mod) == 0)
      key.erase(0, mod.size());
  if (key == "\xC2\xA3") return "3";  // the pound sign, Shift+3
  if (key == "\xC2\xAC") return "`";  // the not sign, Shift+back-quote
  if (key.size() == 1) {
    const char c = key[0];
    if (std::isalpha(static_cast<unsigned char>(c)))
      return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (std::isdigit(static_cast<unsigned char>(c))) return key;
    // Shifted characters and the keys under them, place by place.
    static constexpr std::string_view kShifted = "!\"$%^&*()_+{}:@~|<>?";
    static constexpr std::string_view kUnder = "124567890-=[];'#\\,./";
    if (auto p = kShifted.find(c); p != std::string_view::npos) return std::string(1, kUnder[p]);
    if (c == ' ') return "space";
    if (std::string_view("`-=[];'#\\,./").find(c) != std::string_view::npos) return key;
    return {};
  }
  std::string lower;
  for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "escape") lower = "esc";
  if (lower == "back space" || lower == "backspace" || lower == "bksp") lower = "backspace";
  static constexpr std::string_view kNamed[] = {
      "esc", "tab", "enter", "backspace", "space", "win",   "home", "end", "pgup", "pgdn",
      "ins", "del", "up",    "down",      "left",  "right", "f1",   "f2",  "f3",   "f4",
      "f5",  "f6",  "f7",    "f8",        "f9",    "f10",   "f11",  "f12"};
  for (std::string_view k : kNamed)
    if (lower == k) return lower;
  return {};
}

std::string keyboardPicture(const std::map<std::string, int>& missed, std::string_view title,
                            std::string_view id) {
  struct Key {
    const char* id;
    const char* label;
    double width;  // in key widths
  };
  constexpr double u = 44, gap = 4;
  // Rows of a United Kingdom keyboard; a null id is a gap.
  const std::vector<std::vector<Key>> rows = {{{"esc", "Esc", 1},
                                               {nullptr, "", 1},
                                               {"f1", "F1", 1},
                                               {"f2", "F2", 1},
                                               {"f3", "F3", 1},
                                               {"f4", "F4", 1},
                                               {nullptr, "", 0.5},
                                               {"f5", "F5", 1},
                                               {"f6", "F6", 1},
                                               {"f7", "F7", 1},
                                               {"f8", "F8", 1},
                                               {nullptr, "", 0.5},
                                               {"f9", "F9", 1},
                                               {"f10", "F10", 1},
                                               {"f11", "F11", 1},
                                               {"f12", "F12", 1}},
                                              {{"`", "`", 1},
                                               {"1", "1", 1},
                                               {"2", "2", 1},
                                               {"3", "3", 1},
                                               {"4", "4", 1},
                                               {"5", "5", 1},
                                               {"6", "6", 1},
                                               {"7", "7", 1},
                                               {"8", "8", 1},
                                               {"9", "9", 1},
                                               {"0", "0", 1},
                                               {"-", "-", 1},
                                               {"=", "=", 1},
                                               {"backspace", "Backspace", 2},
                                               {nullptr, "", 0.5},
                                               {"ins", "Ins", 1},
                                               {"home", "Home", 1},
                                               {"pgup", "PgUp", 1}},
                                              {{"tab", "Tab", 1.5},
                                               {"q", "Q", 1},
                                               {"w", "W", 1},
                                               {"e", "E", 1},
                                               {"r", "R", 1},
                                               {"t", "T", 1},
                                               {"y", "Y", 1},
                                               {"u", "U", 1},
                                               {"i", "I", 1},
                                               {"o", "O", 1},
                                               {"p", "P", 1},
                                               {"[", "[", 1},
                                               {"]", "]", 1},
                                               {"enter", "Enter", 1.5},
                                               {nullptr, "", 0.5},
                                               {"del", "Del", 1},
                                               {"end", "End", 1},
                                               {"pgdn", "PgDn", 1}},
                                              {{"caps", "Caps", 1.75},
                                               {"a", "A", 1},
                                               {"s", "S", 1},
                                               {"d", "D", 1},
                                               {"f", "F", 1},
                                               {"g", "G", 1},
                                               {"h", "H", 1},
                                               {"j", "J", 1},
                                               {"k", "K", 1},
                                               {"l", "L", 1},
                                               {";", ";", 1},
                                               {"'", "'", 1},
                                               {"#", "#", 1},
                                               {"enter", "", 1.25}},
                                              {{"lshift", "Shift", 1.25},
                                               {"\\", "\\", 1},
                                               {"z", "Z", 1},
                                               {"x", "X", 1},
                                               {"c", "C", 1},
                                               {"v", "V", 1},
                                               {"b", "B", 1},
                                               {"n", "N", 1},
                                               {"m", "M", 1},
                                               {",", ",", 1},
                                               {".", ".", 1},
                                               {"/", "/", 1},
                                               {"rshift", "Shift", 2.75},
                                               {nullptr, "", 1.5},
                                               {"up", "\xE2\x86\x91", 1}},
                                              {{"ctrl", "Ctrl", 1.5},
                                               {"win", "Win", 1.25},
                                               {"alt", "Alt", 1.25},
                                               {"space", "Space", 5.75},
                                               {"altgr", "AltGr", 1.25},
                                               {"win", "Win", 1.25},
                                               {"menu", "Menu", 1.25},
                                               {"rctrl", "Ctrl", 1.5},
                                               {nullptr, "", 0.5},
                                               {"left", "\xE2\x86\x90", 1},
                                               {"down", "\xE2\x86\x93", 1},
                                               {"right", "\xE2\x86\x92", 1}}};
  int most = 1;
  for (const auto& [key, count] : missed) most = std::max(most, count);
  const double width = 18.5 * u + 16, height = 6 * u + 0.5 * u + 16;
  std::string desc = "Keyboard picture. ";
  if (missed.empty()) {
    desc += "No key was missed.";
  } else {
    std::vector<std::pair<int, std::string>> order;
    for (const auto& [key, count] : missed) order.emplace_back(-count, key);
    std::sort(order.begin(), order.end());
    desc += "Missed keys, most often first: ";
    for (size_t i = 0; i < order.size(); ++i)
      desc += (i ? ", " : "") + order[i].second + " " + std::to_string(-order[i].first);
    desc += ".";
  }
  std::string svg = svgOpen(id, int(width), int(height), title, desc);
  svg += "<rect x=\"0\" y=\"0\" width=\"" + num(width) + "\" height=\"" + num(height) +
         "\" rx=\"12\" fill=\"#2b2f36\"/>";
  double y = 8;
  for (size_t r = 0; r < rows.size(); ++r) {
    double x = 8;
    for (const Key& k : rows[r]) {
      const double w = k.width * u;
      if (k.id) {
        const auto it = missed.find(k.id);
        const int count = it == missed.end() ? 0 : it->second;
        // Heat from pale yellow to deep red; the count is written on the key as well.
        std::string fill = "#f4f5f7", ink = "#1b1d22";
        if (count > 0) {
          const double share = double(count) / most;
          const int g = int(220 - 180 * share), b = int(120 - 110 * share);
          char colour[16];
          std::snprintf(colour, sizeof colour, "#%02x%02x%02x", 255 - int(60 * share), g, b);
          fill = colour;
          if (share > 0.45) ink = "#ffffff";
        }
        svg += "<rect x=\"" + num(x + gap / 2) + "\" y=\"" + num(y + gap / 2) + "\" width=\"" +
               num(w - gap) + "\" height=\"" + num(u - gap) + "\" rx=\"6\" fill=\"" + fill + "\"" +
               (count > 0 ? " stroke=\"#000000\" stroke-width=\"2\"" : "") + "/>";
        if (k.label[0])
          svg += "<text x=\"" + num(x + 8) + "\" y=\"" + num(y + 19) + "\" class=\"" +
                 (std::string_view(k.label).size() > 3 && k.width < 1.5 ? "key small" : "key") +
                 "\" fill=\"" + ink + "\">" + escapeHtml(k.label) + "</text>";
        if (count > 0)
          svg += "<text x=\"" + num(x + w - 8) + "\" y=\"" + num(y + u - 9) +
                 "\" text-anchor=\"end\" class=\"count\" fill=\"" + ink + "\">" +
                 std::to_string(count) + "</text>";
      }
      x += w;
    }
    y += u + (r == 0 ? 0.5 * u : 0);
  }
  return svg + "</svg>";
}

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
