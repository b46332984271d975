#include "history/keyboard_picture.h"

#include <cctype>
#include <vector>

#include "history/report_text.h"
#include "history/svg_parts.h"

namespace tavrin::report {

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

int bandOfRate(double rate) {
  return rate < 0.05 ? 0 : rate < 0.10 ? 1 : rate < 0.20 ? 2 : rate < 0.35 ? 3 : 4;
}

int bandOfShare(double share) {
  return share <= 0.2 ? 0 : share <= 0.4 ? 1 : share <= 0.6 ? 2 : share <= 0.8 ? 3 : 4;
}

std::string_view bandFill(int band) {
  static constexpr std::string_view kFills[] = {"#ffffff", "#fff1b8", "#ffd166", "#f4a259",
                                                "#9b1c1c"};
  return band >= 0 && band < kBands ? kFills[band] : "#d5d9e0";
}

std::string_view bandInk(int band) {
  return band == kBands - 1 ? "#ffffff" : "#1b1d22";
}

std::string keyboardPicture(const std::map<std::string, KeyMark>& keys, std::string_view title,
                            std::string_view desc, std::string_view id) {
  struct Key {
    const char* id;
    const char* label;
    double width;  // in key widths
  };
  // A key is wide enough for "PgUp" and "Home" and a rate under them in text of 16 units.
  constexpr double u = 52, gap = 4;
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
  const double width = 18.5 * u + 16, height = 6.5 * u + 16;
  std::string svg = svgOpen(id, "keyboard", width, height, title, desc);
  svg += "<rect width=\"" + num(width) + "\" height=\"" + num(height) +
         "\" rx=\"12\" fill=\"#2b2f36\"/>";
  double y = 8;
  for (size_t r = 0; r < rows.size(); ++r) {
    double x = 8;
    for (const Key& k : rows[r]) {
      const double w = k.width * u;
      if (k.id) {
        const auto it = keys.find(k.id);
        const KeyMark mark = it == keys.end() ? KeyMark{} : it->second;
        const std::string ink(bandInk(mark.band));
        const std::string box = "x=\"" + num(x + gap / 2) + "\" y=\"" + num(y + gap / 2) +
                                "\" width=\"" + num(w - gap) + "\" height=\"" + num(u - gap) +
                                "\" rx=\"6\"";
        svg += "<rect " + box + " fill=\"" + std::string(bandFill(mark.band)) + "\"/>";
        // Slow: a dashed black outline on a white one, seen on every shade and on the frame.
        if (mark.slow)
          svg += "<rect " + box + " fill=\"none\" stroke=\"#ffffff\" stroke-width=\"6\"/><rect " +
                 box +
                 " fill=\"none\" stroke=\"#1b1d22\" stroke-width=\"3\" "
                 "stroke-dasharray=\"7 4\"/>";
        // The lower half of Enter carries no words: they are on its upper half.
        if (k.label[0]) {
          svg += svgText(x + 6, y + 21, "key", k.label, "start", ink);
          if (!mark.text.empty())
            svg += svgText(x + w - 6, y + u - 9, "rate", mark.text, "end", ink);
        }
      }
      x += w;
    }
    y += u + (r == 0 ? 0.5 * u : 0);
  }
  return svg + "</svg>";
}

}  // namespace tavrin::report
