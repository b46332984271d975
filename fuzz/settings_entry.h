#pragma once
// What the settings fuzzer does with one input, shared with the regression test that replays
// saved inputs under the normal test build. Returns the promise the input broke, or nullptr.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings_files.h"

namespace tavrin::fuzz {

inline bool sameValues(const Settings& a, const Settings& b) {
  return a.keyClick == b.keyClick && a.voiceIndex == b.voiceIndex && a.speed == b.speed;
}

inline const char* settingsInput(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  // The portable file: whatever it holds, what the programme then saves reads back the same.
  Settings portable;
  readPortableSettings(text, portable);
  Settings portableAgain;
  readPortableSettings(formatPortableSettings(portable), portableAgain);
  if (!sameValues(portable, portableAgain)) return "a saved portable file reads back differently";

  // The per-user file: the values are made safe, saved into the same text and read back; saving
  // the saved file again must not change it (or the file would grow with every save).
  Settings user;
  readUserSettings(text, user);
  normaliseSettings(user);
  if (user.keyClick != "On" && user.keyClick != "Off") return "a key click other than On or Off";
  if (user.speed < 0 || user.speed > 4) return "a speed outside 0 to 4";
  const std::string saved = formatUserSettings(text, user);
  Settings userAgain;
  readUserSettings(saved, userAgain);
  if (!sameValues(user, userAgain)) return "a saved settings file reads back differently";
  if (formatUserSettings(saved, user) != saved) return "saving the saved settings changes them";

  // Numbers: the text itself, and every 16-bit value written as the programme writes it.
  (void)parseSettingNumber(text);
  if (bytes.size() >= 2) {
    int16_t value;
    std::memcpy(&value, bytes.data(), sizeof value);
    if (parseSettingNumber(std::to_string(value)) != value)
      return "a written number reads back wrong";
  }
  return nullptr;
}

}  // namespace tavrin::fuzz
