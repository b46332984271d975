#pragma once
// The file a path finally names through a chain of symbolic links, as the learner's files are
// used: every link is kept and the file at the end of the chain is the one read and written (a
// history or settings file in a synced folder is often reached this way).
#include <string>

namespace tavrin {

struct LinkChainEnd {
  // The file at the end of the chain: the path itself when it is no link. It may not exist.
  std::string path;
  // Why there is no end, in plain words ("its symbolic links go round in a loop"); empty when
  // there is one.
  std::string problem;
};

// Each relative link target is taken from its own link's folder.
LinkChainEnd followLinks(const std::string& path);

// What a path holds when it is not a plain file, in plain words ("a folder", "a named pipe");
// empty for a plain file and for nothing at all.
std::string notAPlainFile(const std::string& path);

}  // namespace tavrin
