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
// The class's own lists chosen, by file name; written only when one is chosen.
constexpr std::string_view kWordsListName = "Words";
constexpr std::string_view kSentencesListName = "Sentences";
constexpr std::string_view kSpellingListName = "Spelling";
constexpr std::size_t kSettingCount = 6;

std::string* listSetting(Settings& s, std::size_t which) {
  switch (which) {
    case 3:
      return &s.wordsList;
    case 4:
      return &s.sentencesList;
    case 5:
      return &s.spellingList;
    default:
      return nullptr;
  }
}

// A list's file name as a value: one line, no TAB, no blanks at either end (which the readers
// trim); anything else is not kept.
std::string storableListName(const std::string& name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return {};
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return {};
  return name;
}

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

// Which setting an ini value name is: 0 Keyclick, 1 Voice, 2 Speed, 3 to 5 the lists, -1 none.
int settingOfName(std::string_view name) {
  if (equalsIgnoringCase(name, kKeyClickName)) return 0;
  if (equalsIgnoringCase(name, kVoiceName)) return 1;
  if (equalsIgnoringCase(name, kSpeedName)) return 2;
  if (equalsIgnoringCase(name, kWordsListName)) return 3;
  if (equalsIgnoringCase(name, kSentencesListName)) return 4;
  if (equalsIgnoringCase(name, kSpellingListName)) return 5;
  return -1;
}

// The lines of [ZQ2]; a list not chosen has no line (an empty one drops its old line).
std::array<std::string, kSettingCount> settingLines(const Settings& s) {
  auto list = [](std::string_view name, const std::string& value) {
    const std::string kept = storableListName(value);
    return kept.empty() ? std::string() : std::string(name) + "=" + kept;
  };
  return {std::string(kKeyClickName) + "=" + s.keyClick,
          std::string(kVoiceName) + "=" + std::to_string(s.voiceIndex),
          std::string(kSpeedName) + "=" + std::to_string(s.speed),
          list(kWordsListName, s.wordsList),
          list(kSentencesListName, s.sentencesList),
          list(kSpellingListName, s.spellingList)};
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
    if (key == kWordsListName) settings.wordsList = std::string(value);
    if (key == kSentencesListName) settings.sentencesList = std::string(value);
    if (key == kSpellingListName) settings.spellingList = std::string(value);
  }
}

std::string formatPortableSettings(const Settings& s) {
  std::string text = std::string(kKeyClickName) + "\t" + s.keyClick + "\r\n" +
                     std::string(kVoiceName) + "\t" + std::to_string(s.voiceIndex) + "\r\n" +
                     std::string(kSpeedName) + "\t" + std::to_string(s.speed) + "\r\n";
  // The class's own lists only when one is chosen: otherwise the file is the three lines.
  const std::pair<std::string_view, const std::string*> lists[] = {
      {kWordsListName, &s.wordsList},
      {kSentencesListName, &s.sentencesList},
      {kSpellingListName, &s.spellingList}};
  for (const auto& [name, value] : lists)
    if (const std::string kept = storableListName(*value); !kept.empty())
      text += std::string(name) + "\t" + kept + "\r\n";
  return text;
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
      case 3:
      case 4:
      case 5:
        *listSetting(settings, size_t(settingOfName(v->name))) = std::string(v->value);
        break;
      default:
        break;
    }
  }
}

std::string formatUserSettings(std::string_view existingText, const Settings& settings) {
  const std::array<std::string, kSettingCount> wanted = settingLines(settings);
  std::array<bool, kSettingCount> written{};
  std::string out;
  // Inside a [ZQ2] section; the first one gets the values, a repeated one loses its copies
  // (a reader would otherwise take the later, stale ones).
  bool inSection = false, inFirstSection = false, sawSection = false;
  auto finishFirstSection = [&] {
    // Values the section lacked go at its end.
    for (size_t i = 0; i < wanted.size(); ++i)
      if (!written[i] && !wanted[i].empty()) out += wanted[i] + "\n";
    written.fill(true);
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
        if (inFirstSection && !written[which] && !wanted[which].empty())
          out += wanted[which] + "\n";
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
    for (const std::string& l : wanted)
      if (!l.empty()) out += l + "\n";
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
