#pragma once
// Whole history files: the copy a class folder gathers, and the learner's name inside a file.
#include <string>

namespace tavrin {

enum class CopyResult {
  kCopied,
  kNothingYet,  // the learner has no history yet
  kFolderGone,  // the folder is not there (a share unmounted, a drive pulled out)
  kFailed,      // the folder is there but the copy could not be made (full, not writable)
};

struct CopyOutcome {
  CopyResult result = CopyResult::kFailed;
  std::string why;  // for the error output; empty when copied
};

// Copies the history at `source` whole into `folder` as `fileName`: SQLite's backup API into a
// temporary file in that folder, synced, then renamed over the earlier copy, so the folder
// only ever holds whole copies. The copy is marked for a rollback journal (a history is kept in
// WAL mode, which a network file system cannot serve), and the source is only read.
CopyOutcome copyHistoryInto(const std::string& source, const std::string& folder,
                            const std::string& fileName);

// Writes `name` as the learner's name inside the history (after a teacher renames a learner).
// False when the file cannot be written; a missing file is left missing (true).
bool renameLearnerInHistory(const std::string& path, const std::string& name);

}  // namespace tavrin
