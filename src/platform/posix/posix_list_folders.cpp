#include "platform/posix/posix_list_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/posix/posix_history_location.h"

namespace tavrin {
namespace {

// A list is a few kilobytes; a file beyond this is named and left alone.
constexpr std::size_t kMaxListFile = 1 << 20;
// A folder holding more files than this is not a folder of lists; the first ones are read.
constexpr std::size_t kMaxFilesPerFolder = 500;

bool isListFileName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "words" || extension == "sentences" || extension == "spelling";
}

}  // namespace

std::vector<std::string> listFolders(const PosixStoreOptions& options) {
  std::vector<std::string> folders;
  if (runsFromPortableDrive(options))
    folders.push_back((std::filesystem::path(options.workingFolder) / "lists").string());
  if (std::string data = tavrinDataFolder(); !data.empty()) folders.push_back(data + "/lists");
  folders.emplace_back(kMachineListFolder);
  return folders;
}

ListFile PosixListFolders::readOne(const std::string& path) {
  ListFile file;
  file.path = path;
  file.fileName = std::filesystem::path(path).filename().string();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    file.error = std::strerror(errno);
    return file;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    file.error = "not a plain file";
    return file;
  }
  char buf[8192];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (file.bytes.size() + static_cast<std::size_t>(n) > kMaxListFile) {
      file.error = "the file is larger than 1 MiB";
      break;
    }
    file.bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!file.error.empty()) file.bytes.clear();
  return file;
}

std::vector<ListFile> PosixListFolders::read() {
  std::vector<ListFile> files;
  std::set<std::string> names;
  for (const std::string& folder : folders_) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (isListFileName(name)) found.push_back(std::move(name));
      if (found.size() >= kMaxFilesPerFolder) break;
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
      // A list of the same name found earlier (the drive's, the learner's) hides this one.
      if (!names.insert(name).second) continue;
      files.push_back(readOne(folder + "/" + name));
    }
  }
  return files;
}

}  // namespace tavrin
