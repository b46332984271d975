#include "platform/posix/link_chain.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace tavrin {
namespace fs = std::filesystem;

LinkChainEnd followLinks(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the kernel allows
  fs::path current = path;
  for (int i = 0; i < kMostLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return {current.string(), {}};
    fs::path target = fs::read_symlink(current, ec);
    if (ec)
      return {{}, "its symbolic link " + current.string() + " cannot be read: " + ec.message()};
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return {{}, "its symbolic links go round in a loop"};
}

std::string notAPlainFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "not a plain file";
}

}  // namespace tavrin
