#pragma once
// Where the class's own lists come from: the files of a few folders, read whole. The tutor reads
// them at start-up and whenever the settings screen opens, so a list a teacher drops in a
// folder is offered without a restart.
#include <string>
#include <vector>

namespace tavrin {

struct ListFile {
  std::string fileName;  // the name in its folder ("year3-spring.spelling")
  std::string path;      // the whole path, for messages
  std::string bytes;     // the whole file; empty when `error` is set
  std::string error;     // why it could not be read; empty when it was
};

class ListFiles {
 public:
  virtual ~ListFiles() = default;
  // Every list file found, in the order the folders are searched; a file of the same name in
  // an earlier folder hides a later one.
  virtual std::vector<ListFile> read() = 0;
};

}  // namespace tavrin
