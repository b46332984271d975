#pragma once
// The real settings store on Linux. Normally the per-user file
// ${XDG_CONFIG_HOME:-$HOME/.config}/brennic/tavrin.ini (section [ZQ2]); when the programme
// itself runs from a drive attached by USB, the portable file "quorvel2.ini" in the working
// folder instead, so nothing is left behind on the computer it happens to run on.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/settings_storage.h"

namespace tavrin {

// Where the store looks. The defaults are the running system; tests give fake trees.
struct PosixStoreOptions {
  std::string sysRoot = "/sys";
  std::string procRoot = "/proc";
  // The folder of the portable file (the working folder).
  std::string workingFolder = ".";
  // The per-user settings area; empty: ${XDG_CONFIG_HOME:-$HOME/.config}.
  std::string userConfigFolder;
  // A learner's own settings file (per-user format) when several learners share the computer;
  // empty: the places above.
  std::string learnerSettingsFile;
};

// The drive holding the programme's folder, as the store decision sees it.
struct ProgramDrive {
  std::string name;     // the drive's mount point; empty when it could not be found
  int driveType = 0;    // kDriveRemovable, kDriveFixed, or kDriveUnknown
  std::string busName;  // busTypeName() of its bus; empty when the drive has no block device
};

// Looks up the drive of the programme's folder (<procRoot>/self/exe) through
// <procRoot>/self/mountinfo and <sysRoot>/dev/block. Any failure gives an empty bus name.
ProgramDrive findProgramDrive(const std::string& procRoot, const std::string& sysRoot);

// The per-user settings area of this user: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config (HOME from the password database when unset); empty when there is none.
std::string defaultUserConfigFolder();
// $HOME, else the home folder of the password database; empty when neither is absolute.
std::string homeFolder();

// A write(2)-like call; replaceable so tests can make a write fail half way.
using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Writes the whole text to a new file beside `path` and renames it over `path`, so the old file
// stays whole until the new one is complete. When `path` is a symbolic link (or a chain of them)
// every link is kept and the file at the end of the chain is replaced. False (and the old file
// untouched) on any failure, a looping chain among them; then `error`, when given, holds the
// errno of what failed.
bool writeFileAtomically(const std::string& path, std::string_view contents,
                         const WriteCall& write = {}, int* error = nullptr);

// The new files writeFileAtomically() makes beside `path` ("NAME.new-PID-N") stay behind when
// their process dies half way (a crash, a power cut, a kill while the disk was slow). Removes
// those whose process is gone; those of a process still running are its own.
void removeStrayTemporaryFiles(const std::string& path);

// What an errno of a file that could not be written means, in plain words ("the disk is full").
std::string writeFaultInWords(int error);

class PosixSettingsStorage : public SettingsStorage {
 public:
  explicit PosixSettingsStorage(PosixStoreOptions options = {});

  // Reads only a regular file, never waiting on anything else at the settings path.
  void load(Settings& settings) override;
  // Refuses (false) to replace a file it could not read whole: one larger than it reads, one
  // it may not read, or anything that is not a regular file. Says on stderr why it did not save.
  bool save(const Settings& settings) override;

  // After the first load or save: which store is in use and its file.
  bool portable() const { return portable_; }
  const std::string& filePath() const { return path_; }

  void setWriteCall(WriteCall write) { write_ = std::move(write); }

 private:
  void choose();

  PosixStoreOptions options_;
  bool chosen_ = false;
  bool portable_ = false;
  std::string drive_;
  std::string path_;
  WriteCall write_;
};

}  // namespace tavrin
