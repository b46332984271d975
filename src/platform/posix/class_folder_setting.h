#pragma once
// Where a class's histories are gathered: a setting of the machine, in /etc/tavrin/tavrin.ini,
// or of the drive, in "tavrin.ini" beside quorvel2.ini when the tutor runs from one (the drive's
// wins):
//
//     [class]
//     folder = /srv/classes/3B
//     computer = library-2
//
// `computer` names this computer in the copies' names (default: its host name).
#include <string>
#include <string_view>

#include "platform/posix/posix_settings_storage.h"

namespace tavrin {

inline constexpr const char* kMachineSettingsFile = "/etc/tavrin/tavrin.ini";

struct ClassFolderSetting {
  std::string folder;    // empty: no class folder
  std::string computer;  // never empty
};

// Reads [class] folder and computer from an ini text into `setting` (names in any case, blanks
// around them ignored; a relative folder is taken from `base`).
void readClassFolderSetting(std::string_view iniText, const std::string& base,
                            ClassFolderSetting& setting);
// The setting for this machine (and drive).
ClassFolderSetting classFolderSetting(const PosixStoreOptions& options = {},
                                      const std::string& machineFile = kMachineSettingsFile);

}  // namespace tavrin
