#pragma once
// The learner's three settings as stored text: the portable file that travels with the programme
// on a USB drive ("quorvel2.ini": key, TAB, value, CR LF), the per-user settings file (an ini
// section), the rules that make any stored text safe to use, and the rule that decides which of
// the two stores a drive gets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_storage.h"

namespace tavrin {

// The portable store: opened by this bare name, so it lives in the working folder.
inline constexpr std::string_view kPortableFileName = "quorvel2.ini";
// The per-user store: application and section names.
inline constexpr std::string_view kApplicationName = "Brennic";
inline constexpr std::string_view kSettingsSection = "ZQ2";

// Drive types of the store decision.
inline constexpr int kDriveUnknown = 0;
inline constexpr int kDriveRemovable = 2;
inline constexpr int kDriveFixed = 3;
inline constexpr int kDriveRemote = 4;

// Bus type numbers of the store decision (the ones this programme can tell apart).
inline constexpr int kBusUnknown = 0;
inline constexpr int kBusScsi = 1;
inline constexpr int kBusAta = 3;
inline constexpr int kBus1394 = 4;
inline constexpr int kBusUsb = 7;

// A stored Voice or Speed value read as a whole number: optional blanks around an optional sign
// and decimal digits; values beyond 16 bits are held at the nearest 16-bit value. Nothing when
// the text is not a number.
std::optional<int16_t> parseSettingNumber(std::string_view text);

// Applies every line of a portable settings file to `settings`, in order: a line whose first
// TAB-separated field contains "Keyclick", "Voice" or "Speed" (exact case, anywhere in the
// field) sets that value from its second field; one line may set several; later lines win.
// Lines with fewer than two fields, other keys, extra fields and numbers that are not numbers
// change nothing. Lines end at CR LF, LF or CR.
void readPortableSettings(std::string_view fileText, Settings& settings);
// The portable file as the programme writes it: exactly three lines, in order.
std::string formatPortableSettings(const Settings& settings);

// Reads Keyclick, Voice and Speed from the [ZQ2] section of a per-user settings file (section
// and value names in any case, blanks around names and values ignored). Missing or unreadable
// values keep what `settings` holds.
void readUserSettings(std::string_view iniText, Settings& settings);
// The per-user file with the three values of [ZQ2] written as text: the other sections and
// lines of `existingText` are kept; a missing section or value is added.
std::string formatUserSettings(std::string_view existingText, const Settings& settings);

// Makes stored values safe to use: a key click other than "Off" is "On"; a speed outside 0..4
// is held at the nearer end.
void normaliseSettings(Settings& settings);

// The name of a drive's bus type: "??", "Scsi", "Atapi", "Ata", "1394", "Ssa", "Fibre", "Usb",
// "RAID" for 0..8, empty text for anything else.
std::string_view busTypeName(int busType);
// Whether a drive with this bus name and drive type keeps the settings in the portable file.
bool usesPortableStore(std::string_view busName, int driveType);

}  // namespace tavrin
