#pragma once
// The learners of this computer (or of this USB drive), each with a folder of their own.
//
// The first learner is the account's own, with the settings and history where a single learner
// has always kept them (so an install from before there were several learners keeps both where
// they are). Every other learner has a folder under
// ${XDG_DATA_HOME:-~/.local/share}/brennic/tavrin/learners/ (on a drive, "tavrin-learners"
// beside quorvel2.ini) holding "tavrin.ini" and "history.sqlite3". The account's own learner
// counts while it has settings or a history, or while there is no other learner.
//
// A learner's name becomes a folder's name, so it is taken as untrusted path input: see
// checkLearnerName.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/learners.h"
#include "platform/posix/posix_settings_storage.h"

namespace tavrin {

struct LearnerPlace {
  std::string name;          // UTF-8
  bool own = false;          // the account's own learner, at the single-learner places
  std::string folder;        // the learner's folder; empty for the account's own
  std::string settingsPath;  // empty for the account's own (the settings store decides)
  std::string historyPath;
};

// Letters (any alphabet), digits, spaces, hyphens, apostrophes and full stops; 1 to 40
// characters of UTF-8; no blank at either end, no full stop first, no "..". Nothing when the
// name is acceptable, else why not.
std::optional<std::string> checkLearnerName(std::string_view name);

inline constexpr std::size_t kMaxLearnerNameCharacters = 40;

class LearnerProfiles {
 public:
  // This user's learners, by the running system (the drive's when the tutor runs from one).
  explicit LearnerProfiles(const PosixStoreOptions& options = {});
  // Learners under `profilesRoot`, with the account's own learner as given.
  LearnerProfiles(std::string profilesRoot, LearnerPlace own, std::string ownSettingsPath);

  // The account's own learner first (while it counts), then the others by name.
  std::vector<LearnerPlace> list() const;
  // A learner by name, in any letter case.
  std::optional<LearnerPlace> find(std::string_view name) const;
  // Each false with `why` (for the teacher or the learner) when it cannot be done.
  bool add(const std::string& name, std::string* why);
  bool rename(const std::string& from, const std::string& to, std::string* why);
  bool remove(const std::string& name, std::string* why);

  const std::string& root() const { return root_; }

 private:
  LearnerPlace placeOf(const std::string& name) const;
  bool ownCounts(bool othersExist) const;

  std::string root_;
  LearnerPlace own_;
  std::string ownSettingsPath_;
};

// The tutor's door to the learners: choosing one hands its places to `onChoose`, which gives
// the tutor that learner's settings and history.
class PosixLearnerRoster : public LearnerRoster {
 public:
  PosixLearnerRoster(LearnerProfiles& profiles, std::function<void(const LearnerPlace&)> onChoose)
      : profiles_(profiles), onChoose_(std::move(onChoose)) {}
  std::vector<std::string> names() override;
  bool add(const std::string& name, std::string* why) override;
  bool choose(const std::string& name) override;

 private:
  LearnerProfiles& profiles_;
  std::function<void(const LearnerPlace&)> onChoose_;
};

}  // namespace tavrin
