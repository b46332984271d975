#pragma once
// Where the learner's history lives on Linux, and the name it is kept under.
#include <string>

#include "platform/posix/posix_settings_storage.h"

namespace tavrin {

inline constexpr const char* kPortableHistoryFileName = "tavrin-history.sqlite3";

// ${XDG_DATA_HOME:-~/.local/share}/brennic/tavrin/history.sqlite3; or, when the programme runs
// from a USB drive (the settings' portable case), "tavrin-history.sqlite3" beside
// "quorvel2.ini", so the history travels with the drive. Empty when there is no home folder.
std::string defaultHistoryPath(const PosixStoreOptions& options = {});

// ${XDG_DATA_HOME:-~/.local/share}/brennic/tavrin: the tutor's data of this user (history, the
// user's own lists). Empty when there is no home folder.
std::string tavrinDataFolder();
// Whether the programme runs from a USB drive, so its settings and history travel with it.
bool runsFromPortableDrive(const PosixStoreOptions& options = {});

// The account's real name (the first field of its GECOS entry), else its login name.
std::string accountName();

}  // namespace tavrin
