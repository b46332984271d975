#include "platform/settings_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <vector>

namespace tavrin {
namespace {

constexpr std::string_view kKeyClickName = "Keyclick";
constexpr std::string_view kVoiceName = "Voice";
constexpr std::string_view kSpeedName = "Speed";

// The lines of a text; a line ends at CR LF, LF or a lone CR. A final line without an end
// counts; the empty text after a final line end does not.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "[name]" gives the section name; anything else nothing.
std::optional<std::string_view> sectionName(std::string_view line) {
  std::string_view t = trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
  return trim(t.substr(1, t.size() - 2));
}

// "name = value" in an ini file (comments and other lines give nothing).
struct IniValue {
  std::string_view name, value;
};
std::optional<IniValue> iniValue(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return IniValue{trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

// Which of the three settings an ini value name is: 0 Keyclick, 1 Voice, 2 Speed, -1 none.
int settingOfName(std::string_view name) {
  if (equalsIgnoringCase(name, kKeyClickName)) return 0;
  if (equalsIgnoringCase(name, kVoiceName)) return 1;
  if (equalsIgnoringCase(name, kSpeedName)) return 2;
  return -1;
}

std::array<std::string, 3> settingLines(const Settings& s) {
  return {std::string(kKeyClickName) + "=" + s.keyClick,
          std::string(kVoiceName) + "=" + std::to_string(s.voiceIndex),
          std::string(kSpeedName) + "=" + std::to_string(s.speed)};
}

}  // namespace

std::optional<int16_t> parseSettingNumber(std::string_view text) {
  std::string_view t = trim(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  long value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    // Beyond 16 bits the value is held at the limit; stop growing well before overflow.
    value = std::min(value * 10 + (c - '0'), 1L << 20);
  }
  if (negative) value = -value;
  value = std::clamp<long>(value, std::numeric_limits<int16_t>::min(),
                           std::numeric_limits<int16_t>::max());
  return static_cast<int16_t>(value);
}

void readPortableSettings(std::string_view fileText, Settings& settings) {
  for (std::string_view line : splitLines(fileText)) {
    std::vector<std::string_view> fields = splitAt(line, '\t');
    if (fields.size() < 2) continue;
    std::string_view key = fields[0], value = fields[1];
    if (key.find(kKeyClickName) != std::string_view::npos) settings.keyClick = std::string(value);
    if (key.find(kVoiceName) != std::string_view::npos)
      if (auto n = parseSettingNumber(value)) settings.voiceIndex = *n;
    if (key.find(kSpeedName) != std::string_view::npos)
      if (auto n = parseSettingNumber(value)) settings.speed = *n;
  }
}

std::string formatPortableSettings(const Settings& s) {
  return std::string(kKeyClickName) + "\t" + s.keyClick + "\r\n" + std::string(kVoiceName) + "\t" +
         std::to_string(s.voiceIndex) + "\r\n" + std::string(kSpeedName) + "\t" +
         std::to_string(s.speed) + "\r\n";
}

void readUserSettings(std::string_view iniText, Settings& settings) {
  bool inSection = false;
  for (std::string_view line : splitLines(iniText)) {
    if (auto section = sectionName(line)) {
      inSection = equalsIgnoringCase(*section, kSettingsSection);
      continue;
    }
    if (!inSection) continue;
    auto v = iniValue(line);
    if (!v) continue;
    switch (settingOfName(v->name)) {
      case 0:
        settings.keyClick = std::string(v->value);
        break;
      case 1:
        if (auto n = parseSettingNumber(v->value)) settings.voiceIndex = *n;
        break;
      case 2:
        if (auto n = parseSettingNumber(v->value)) settings.speed = *n;
        break;
      default:
        break;
    }
  }
}

std::string formatUserSettings(std::string_view existingText, const Settings& settings) {
  const std::array<std::string, 3> wanted = settingLines(settings);
  std::array<bool, 3> written{};
  std::string out;
  // Inside a [ZQ2] section; the first one gets the values, a repeated one loses its copies
  // (a reader would otherwise take the later, stale ones).
  bool inSection = false, inFirstSection = false, sawSection = false;
  auto finishFirstSection = [&] {
    // Values the section lacked go at its end.
    for (size_t i = 0; i < wanted.size(); ++i)
      if (!written[i]) out += wanted[i] + "\n";
    written = {true, true, true};
  };
  for (std::string_view line : splitLines(existingText)) {
    if (auto section = sectionName(line)) {
      if (inFirstSection) finishFirstSection();
      inSection = equalsIgnoringCase(*section, kSettingsSection);
      inFirstSection = inSection && !sawSection;
      sawSection = sawSection || inSection;
      out += std::string(line) + "\n";
      continue;
    }
    if (inSection) {
      if (auto v = iniValue(line); v && settingOfName(v->name) >= 0) {
        size_t which = size_t(settingOfName(v->name));
        if (inFirstSection && !written[which]) out += wanted[which] + "\n";
        written[which] = written[which] || inFirstSection;
        continue;
      }
    }
    out += std::string(line) + "\n";
  }
  if (inFirstSection) finishFirstSection();
  if (!sawSection) {
    if (!out.empty()) out += "\n";
    out += "[" + std::string(kSettingsSection) + "]\n";
    for (const std::string& l : wanted) out += l + "\n";
  }
  return out;
}

void normaliseSettings(Settings& settings) {
  if (settings.keyClick != "Off") settings.keyClick = "On";
  settings.speed = std::clamp<int16_t>(settings.speed, 0, 4);
}

std::string_view busTypeName(int busType) {
  static constexpr std::array<std::string_view, 9> kNames = {"??",  "Scsi",  "Atapi", "Ata", "1394",
                                                             "Ssa", "Fibre", "Usb",   "RAID"};
  if (busType < 0 || busType >= int(kNames.size())) return {};
  return kNames[size_t(busType)];
}

bool usesPortableStore(std::string_view busName, int driveType) {
  return busName == "Usb" && (driveType == kDriveRemovable || driveType == kDriveFixed);
}

}  // namespace tavrin
