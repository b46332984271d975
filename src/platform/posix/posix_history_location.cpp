#include "platform/posix/posix_history_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/settings_files.h"

namespace tavrin {

std::string tavrinDataFolder() {
  std::string data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    data = xdg;
  } else {
    const std::string home = homeFolder();
    if (home.empty()) return {};
    data = home + "/.local/share";
  }
  return data + "/brennic/tavrin";
}

bool runsFromPortableDrive(const PosixStoreOptions& options) {
  const ProgramDrive drive = findProgramDrive(options.procRoot, options.sysRoot);
  return usesPortableStore(drive.busName, drive.driveType);
}

std::string defaultHistoryPath(const PosixStoreOptions& options) {
  if (runsFromPortableDrive(options))
    return (std::filesystem::path(options.workingFolder) / kPortableHistoryFileName).string();
  const std::string data = tavrinDataFolder();
  return data.empty() ? std::string() : data + "/history.sqlite3";
}

std::string accountName() {
  if (const passwd* pw = getpwuid(getuid())) {
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return gecos;
    if (pw->pw_name && pw->pw_name[0]) return pw->pw_name;
  }
  if (const char* user = std::getenv("USER"); user && user[0]) return user;
  return "Learner";
}

}  // namespace tavrin
