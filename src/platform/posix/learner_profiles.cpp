#include "platform/posix/learner_profiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/posix/posix_history_location.h"
#include "platform/settings_files.h"

namespace tavrin {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSettingsFile = "tavrin.ini";
constexpr const char* kHistoryFile = "history.sqlite3";

bool exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// ASCII letters folded; other characters as they are (names differ by more than case there).
std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decodes one UTF-8 character; nothing for a malformed one.
std::optional<char32_t> decode(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = b0 < 0x80             ? 0
              : (b0 & 0xE0) == 0xC0 ? 1
              : (b0 & 0xF0) == 0xE0 ? 2
              : (b0 & 0xF8) == 0xF0 ? 3
                                    : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
  char32_t u = extra == 0 ? b0 : b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (b & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (u < kSmallest[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return u;
}

}  // namespace

std::optional<std::string> checkLearnerName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t at = i;
    const std::optional<char32_t> u = decode(name, i);
    if (!u) return "the name is not UTF-8 text";
    ++characters;
    const char32_t c = *u;
    const bool ascii = c < 0x80;
    const bool allowed = (ascii && (std::isalnum(static_cast<int>(c)) || c == ' ' || c == '-' ||
                                    c == '\'' || c == '.')) ||
                         // Letters of other alphabets; no controls, symbols or separators of
                         // the Latin-1 block, nor the general punctuation block.
                         (!ascii && c >= 0xC0 && c != 0xD7 && c != 0xF7 &&
                          !(c >= 0x2000 && c <= 0x206F) && c != 0xFEFF);
    if (!allowed)
      return "the name may hold only letters, digits, spaces, hyphens, apostrophes and full "
             "stops (not \"" +
             std::string(name.substr(at, i - at)) + "\")";
  }
  if (characters > kMaxLearnerNameCharacters)
    return "the name is longer than " + std::to_string(kMaxLearnerNameCharacters) + " characters";
  if (name.front() == ' ' || name.back() == ' ') return "the name begins or ends with a space";
  if (name.front() == '.') return "the name begins with a full stop";
  if (name.find("..") != std::string_view::npos) return "the name holds \"..\"";
  return std::nullopt;
}

LearnerProfiles::LearnerProfiles(const PosixStoreOptions& options) {
  const bool portable = runsFromPortableDrive(options);
  if (portable) {
    root_ = (fs::path(options.workingFolder) / "tavrin-learners").string();
    ownSettingsPath_ = (fs::path(options.workingFolder) / kPortableFileName).string();
  } else {
    const std::string data = tavrinDataFolder();
    if (!data.empty()) root_ = data + "/learners";
    const std::string config = defaultUserConfigFolder();
    if (!config.empty()) ownSettingsPath_ = config + "/brennic/tavrin.ini";
  }
  own_.name = accountName();
  own_.own = true;
  own_.historyPath = defaultHistoryPath(options);
}

LearnerProfiles::LearnerProfiles(std::string profilesRoot, LearnerPlace own,
                                 std::string ownSettingsPath)
    : root_(std::move(profilesRoot)),
      own_(std::move(own)),
      ownSettingsPath_(std::move(ownSettingsPath)) {
  own_.own = true;
}

LearnerPlace LearnerProfiles::placeOf(const std::string& name) const {
  LearnerPlace p;
  p.name = name;
  p.folder = root_ + "/" + name;
  p.settingsPath = p.folder + "/" + kSettingsFile;
  p.historyPath = p.folder + "/" + kHistoryFile;
  return p;
}

bool LearnerProfiles::ownCounts(bool othersExist) const {
  return !othersExist || exists(own_.historyPath) || exists(ownSettingsPath_);
}

std::vector<LearnerPlace> LearnerProfiles::list() const {
  std::vector<LearnerPlace> others;
  std::error_code ec;
  if (!root_.empty()) {
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Only folders whose names a learner could have been given.
      if (checkLearnerName(name) || !it->is_directory(ec)) continue;
      others.push_back(placeOf(name));
    }
  }
  std::sort(others.begin(), others.end(), [](const LearnerPlace& a, const LearnerPlace& b) {
    return folded(a.name) < folded(b.name);
  });
  std::vector<LearnerPlace> all;
  if (ownCounts(!others.empty())) all.push_back(own_);
  // The account's own name may be a folder's name too; the folder keeps its learner.
  for (LearnerPlace& p : others) all.push_back(std::move(p));
  return all;
}

std::optional<LearnerPlace> LearnerProfiles::find(std::string_view name) const {
  for (const LearnerPlace& p : list())
    if (folded(p.name) == folded(name)) return p;
  return std::nullopt;
}

bool LearnerProfiles::add(const std::string& name, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (auto bad = checkLearnerName(name)) return fail(*bad);
  if (find(name)) return fail("there is already a learner called " + name);
  if (root_.empty()) return fail("there is no home folder to keep learners in");
  std::error_code ec;
  fs::create_directories(root_, ec);
  // The new folder itself must be new: a learner never takes another's place.
  if (ec || ::mkdir((root_ + "/" + name).c_str(), 0777) != 0)
    return fail("the folder for " + name + " cannot be made in " + root_);
  return true;
}

bool LearnerProfiles::rename(const std::string& from, const std::string& to, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  const std::optional<LearnerPlace> learner = find(from);
  if (!learner) return fail("there is no learner called " + from);
  if (learner->own) return fail(learner->name + " is this account's own learner, named after it");
  if (auto bad = checkLearnerName(to)) return fail(*bad);
  if (auto other = find(to); other && other->folder != learner->folder)
    return fail("there is already a learner called " + to);
  std::error_code ec;
  fs::rename(learner->folder, root_ + "/" + to, ec);
  if (ec) return fail("the folder of " + from + " cannot be renamed: " + ec.message());
  return true;
}

bool LearnerProfiles::remove(const std::string& name, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  const std::optional<LearnerPlace> learner = find(name);
  if (!learner) return fail("there is no learner called " + name);
  std::error_code ec;
  if (learner->own) {
    for (const std::string& f : {learner->historyPath, learner->historyPath + "-wal",
                                 learner->historyPath + "-shm", ownSettingsPath_})
      if (exists(f)) fs::remove(f, ec);
  } else {
    fs::remove_all(learner->folder, ec);
  }
  if (ec) return fail("cannot remove " + name + ": " + ec.message());
  return true;
}

}  // namespace tavrin

namespace tavrin {

std::vector<std::string> PosixLearnerRoster::names() {
  std::vector<std::string> out;
  for (const LearnerPlace& p : profiles_.list()) out.push_back(p.name);
  return out;
}

bool PosixLearnerRoster::add(const std::string& name, std::string* why) {
  return profiles_.add(name, why);
}

bool PosixLearnerRoster::choose(const std::string& name) {
  const std::optional<LearnerPlace> place = profiles_.find(name);
  if (!place) return false;
  onChoose_(*place);
  return true;
}

}  // namespace tavrin
