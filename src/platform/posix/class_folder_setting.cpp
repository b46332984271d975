#include "platform/posix/class_folder_setting.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/posix_history_location.h"
#include "platform/posix/posix_list_folders.h"

namespace tavrin {
namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "computer";
  return name;
}

}  // namespace

void readClassFolderSetting(std::string_view iniText, const std::string& base,
                            ClassFolderSetting& setting) {
  std::istringstream in{std::string(iniText)};
  std::string line;
  bool inClass = false;
  while (std::getline(in, line)) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    if (t.front() == '[' && t.back() == ']') {
      inClass = lowered(trimmed(std::string_view(t).substr(1, t.size() - 2))) == "class";
      continue;
    }
    const std::size_t eq = t.find('=');
    if (!inClass || eq == std::string::npos) continue;
    const std::string name = lowered(trimmed(std::string_view(t).substr(0, eq)));
    const std::string value = trimmed(std::string_view(t).substr(eq + 1));
    if (name == "folder") {
      setting.folder = value.empty() || value[0] == '/' || base.empty()
                           ? value
                           : (std::filesystem::path(base) / value).string();
    }
    if (name == "computer" && !value.empty()) setting.computer = value;
  }
}

ClassFolderSetting classFolderSetting(const PosixStoreOptions& options,
                                      const std::string& machineFile) {
  ClassFolderSetting setting;
  auto readFrom = [&setting](const std::string& path) {
    // Small files of a teacher's: read whole, anything else left alone.
    const ListFile file = PosixListFolders::readOne(path);
    if (file.error.empty())
      readClassFolderSetting(file.bytes, std::filesystem::path(path).parent_path().string(),
                             setting);
  };
  readFrom(machineFile);
  if (runsFromPortableDrive(options))
    readFrom((std::filesystem::path(options.workingFolder) / "tavrin.ini").string());
  if (setting.computer.empty()) setting.computer = hostName();
  return setting;
}

}  // namespace tavrin
