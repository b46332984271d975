#pragma once
// The folders the class's own lists are found in on Linux, searched in this order: "lists"
// beside quorvel2.ini when the tutor runs from a USB drive, the learner's own
// ${XDG_DATA_HOME:-~/.local/share}/brennic/tavrin/lists, and the machine's /etc/tavrin/lists
// (for a school's image).
#include <string>
#include <vector>

#include "platform/list_files.h"
#include "platform/posix/posix_settings_storage.h"

namespace tavrin {

inline constexpr const char* kMachineListFolder = "/etc/tavrin/lists";

// The folders above for this machine and user.
std::vector<std::string> listFolders(const PosixStoreOptions& options = {});

// Files ending in .words, .sentences or .spelling (any case), read without ever blocking: only
// regular files (a FIFO or a device is named and left alone), at most 1 MiB each, hidden files
// and other names skipped.
class PosixListFolders : public ListFiles {
 public:
  explicit PosixListFolders(std::vector<std::string> folders) : folders_(std::move(folders)) {}
  std::vector<ListFile> read() override;

  // One file, as `read` takes each (for `tavrin --check-list`).
  static ListFile readOne(const std::string& path);

 private:
  std::vector<std::string> folders_;
};

}  // namespace tavrin
