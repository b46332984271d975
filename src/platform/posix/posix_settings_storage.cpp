#include "platform/posix/posix_settings_storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/settings_files.h"
#include "platform/slow_step.h"

namespace tavrin {
namespace fs = std::filesystem;
namespace {

// Settings files are a few dozen bytes; anything beyond this is not ours to read in full.
constexpr size_t kMaxSettingsFile = 1 << 20;
constexpr int kBusNvme = 17;

std::optional<std::string> readFile(const std::string& path, size_t limit = kMaxSettingsFile) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[4096];
  while (text.size() < limit) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return text;
}

// A settings file as read: whole, missing, or there but not readable in full.
struct SettingsText {
  enum Status { kWhole, kMissing, kPartial } status = kMissing;
  std::string text;  // kWhole: all of it; kPartial: what could be read, perhaps nothing
};

// Reads a settings file without ever blocking: only a regular file is read (a FIFO or a device
// at the settings path is left alone), and only up to kMaxSettingsFile.
SettingsText readSettingsFile(const std::string& path) {
  SettingsText result;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) result.status = SettingsText::kPartial;
    return result;
  }
  result.status = SettingsText::kPartial;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return result;
  }
  char buf[4096];
  bool failed = false;
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    const size_t room = kMaxSettingsFile - result.text.size();
    result.text.append(buf, std::min(size_t(n), room));
    if (size_t(n) > room) {
      failed = true;
      break;
    }
  }
  ::close(fd);
  if (!failed) result.status = SettingsText::kWhole;
  return result;
}

// The file a settings path finally names, through any chain of symbolic links (each relative
// target taken from its link's folder). Nothing when the chain loops or a link cannot be read.
std::optional<std::string> resolveLinks(const std::string& path) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  fs::path current = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current.string();
    fs::path target = fs::read_symlink(current, ec);
    if (ec) return std::nullopt;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return std::nullopt;
}

// When the process `pid` started, in seconds since the epoch; nothing when it cannot be told.
std::optional<long long> processStart(long pid) {
  auto stat = readFile("/proc/" + std::to_string(pid) + "/stat", 4096);
  auto all = readFile("/proc/stat");
  if (!stat || !all) return std::nullopt;
  // The fields after the command name (which may hold blanks) start with the third, the state;
  // the 22nd is the start in clock ticks after boot.
  const size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat->substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i < 22) continue;
    const size_t boot = all->find("\nbtime ");
    if (boot == std::string::npos) return std::nullopt;
    const long long bootTime = std::atoll(all->c_str() + boot + 7);
    return bootTime + std::atoll(field.c_str()) / sysconf(_SC_CLK_TCK);
  }
  return std::nullopt;
}

// Whether the process that wrote a temporary file named for `pid`, last changed at `written`
// (seconds since the epoch), is gone.
bool writerGone(long pid, long long written) {
  // Beyond the largest number the kernel gives (PID_MAX_LIMIT): no process had it.
  constexpr long kLargestProcessNumber = 4L * 1024 * 1024;
  if (pid <= 0) return false;
  if (pid > kLargestProcessNumber) return true;
  // At start-up nothing of this process's own is being written: a file with its number was
  // left by an earlier process that had the same one.
  if (pid == long(::getpid())) return true;
  if (::kill(pid_t(pid), 0) != 0) return errno == ESRCH;
  // The number was given to a newer process since.
  const std::optional<long long> started = processStart(pid);
  return started && *started > written + 1;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Mount points in mountinfo write blanks, tabs, newlines and backslashes as \ooo.
std::string decodeMountPath(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size()) {
      std::string_view oct = s.substr(i + 1, 3);
      if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string_view::npos) {
        out += char((oct[0] - '0') * 64 + (oct[1] - '0') * 8 + (oct[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Whether `folder` lies on the mount at `mountPoint` (both absolute).
bool isUnder(const std::string& folder, const std::string& mountPoint) {
  if (mountPoint == "/") return true;
  if (folder.compare(0, mountPoint.size(), mountPoint) != 0) return false;
  return folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/';
}

struct Mount {
  std::string device;  // "major:minor"
  std::string mountPoint;
  std::string source;
};

// The mount holding `folder`: the longest mount point above it; of equal ones the later, which
// covers the earlier.
std::optional<Mount> mountOf(const std::string& folder, const std::string& mountInfo) {
  std::optional<Mount> best;
  std::istringstream in(mountInfo);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    std::string w;
    while (fields >> w) f.push_back(w);
    // id parent major:minor root mount-point options [optional...] - type source options
    if (f.size() < 6) continue;
    Mount m{f[2], decodeMountPath(f[4]), {}};
    for (size_t i = 6; i + 2 < f.size(); ++i)
      if (f[i] == "-") {
        m.source = decodeMountPath(f[i + 2]);
        break;
      }
    if (m.mountPoint.empty() || m.mountPoint[0] != '/' || !isUnder(folder, m.mountPoint)) continue;
    if (!best || m.mountPoint.size() >= best->mountPoint.size()) best = m;
  }
  return best;
}

// The last part of a symbolic link's target ("../../bus/usb" gives "usb").
std::string linkTargetName(const fs::path& link) {
  std::error_code ec;
  fs::path target = fs::read_symlink(link, ec);
  if (ec) return {};
  return target.filename().string();
}

bool startsWithNumbered(const std::string& name, std::string_view prefix) {
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         std::isdigit(static_cast<unsigned char>(name[prefix.size()]));
}

// The bus a block device hangs from, by the devices its sysfs path passes through.
int busTypeOf(const fs::path& device, const fs::path& sysRoot) {
  bool ata = false, scsi = false, firewire = false, nvme = false;
  for (fs::path p = device; p != sysRoot && p.has_relative_path() && p != p.parent_path();
       p = p.parent_path()) {
    const std::string name = p.filename().string();
    const std::string subsystem = linkTargetName(p / "subsystem");
    if (subsystem == "usb" || startsWithNumbered(name, "usb")) return kBusUsb;
    if (subsystem == "ata_port" || startsWithNumbered(name, "ata")) ata = true;
    if (subsystem == "scsi") scsi = true;
    if (subsystem == "firewire" || subsystem == "ieee1394") firewire = true;
    if (subsystem == "nvme" || startsWithNumbered(name, "nvme")) nvme = true;
  }
  if (firewire) return kBus1394;
  if (ata) return kBusAta;
  if (nvme) return kBusNvme;
  if (scsi) return kBusScsi;
  return kBusUnknown;
}

}  // namespace

ProgramDrive findProgramDrive(const std::string& procRoot, const std::string& sysRoot) {
  ProgramDrive drive;
  std::error_code ec;
  std::string exe = fs::read_symlink(fs::path(procRoot) / "self" / "exe", ec).string();
  if (ec || exe.empty() || exe[0] != '/') return drive;
  // A programme file replaced while running still names its old folder.
  constexpr std::string_view kDeleted = " (deleted)";
  if (exe.size() > kDeleted.size() && exe.ends_with(kDeleted))
    exe.resize(exe.size() - kDeleted.size());
  std::string folder = fs::path(exe).parent_path().string();
  auto mountInfo = readFile(procRoot + "/self/mountinfo");
  if (!mountInfo) return drive;
  auto mount = mountOf(folder, *mountInfo);
  if (!mount) return drive;
  drive.name = mount->mountPoint;

  // The block device: by its device number, else by the /dev name the mount came from.
  const fs::path sys(sysRoot);
  fs::path node = sys / "dev" / "block" / mount->device;
  if (!fs::exists(node, ec) && mount->source.starts_with("/dev/"))
    node = sys / "class" / "block" / fs::path(mount->source).filename();
  fs::path device = fs::canonical(node, ec);
  if (ec) return drive;  // no block device (network or memory file system): cannot be opened
  fs::path root = fs::canonical(sys, ec);
  if (ec) return drive;

  // A partition's removable flag lives on its disk.
  fs::path disk = fs::exists(device / "partition", ec) ? device.parent_path() : device;
  auto removable = readFile((disk / "removable").string(), 16);
  if (removable && trimmed(*removable) == "1") drive.driveType = kDriveRemovable;
  if (removable && trimmed(*removable) == "0") drive.driveType = kDriveFixed;
  drive.busName = std::string(busTypeName(busTypeOf(device, root)));
  return drive;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  std::string h = home ? home : "";
  if (h.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty() || h[0] != '/') return {};
  return h;
}

std::string defaultUserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const std::string h = homeFolder();
  return h.empty() ? std::string() : h + "/.config";
}

bool writeFileAtomically(const std::string& requestedPath, std::string_view contents,
                         const WriteCall& write, int* error) {
  static std::atomic<unsigned> counter{0};
  const auto failed = [error](int why) {
    if (error) *error = why;
    return false;
  };
  // Writing through links keeps every link of the chain and replaces the file at its end.
  const std::optional<std::string> resolved = resolveLinks(requestedPath);
  if (!resolved) return failed(ELOOP);
  const std::string& path = *resolved;
  const std::string temp =
      path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failed(errno);
  auto fail = [&] {
    const int why = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failed(why);
  };
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write ? write(fd, contents.data() + done, contents.size() - done)
                      : ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // a write that takes nothing: the disk has no room left
    if (n <= 0) return fail();
    done += size_t(n);
  }
  if (::fsync(fd) != 0) return fail();
  if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int why = errno;
    ::unlink(temp.c_str());
    return failed(why);
  }
  // The rename itself reaches the disk with the folder.
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void removeStrayTemporaryFiles(const std::string& requestedPath) {
  const std::optional<std::string> resolved = resolveLinks(requestedPath);
  if (!resolved) return;
  const fs::path path(*resolved);
  const std::string prefix = path.filename().string() + ".new-";
  std::error_code ec;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // The process's number and the count of its writes, digits either side of one dash.
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    const auto digits = [](std::string_view t) {
      return !t.empty() && t.size() < 12 &&
             std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string::npos || !digits(std::string_view(rest).substr(0, dash)) ||
        !digits(std::string_view(rest).substr(dash + 1)))
      continue;
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (writerGone(std::atol(rest.c_str()), info.st_mtim.tv_sec)) ::unlink(it->path().c_str());
  }
}

std::string writeFaultInWords(int error) {
  switch (error) {
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk space allowed to this user is used up";
    case EROFS:
      return "the disk can only be read";
    case EACCES:
    case EPERM:
      return "this user may not write there";
    case EIO:
      return "the disk reported a fault";
    case ELOOP:
      return "its symbolic links go round in a loop";
    case ENOENT:
    case ENOTDIR:
      return "its folder is missing";
    default:
      return std::strerror(error);
  }
}

PosixSettingsStorage::PosixSettingsStorage(PosixStoreOptions options)
    : options_(std::move(options)) {}

void PosixSettingsStorage::choose() {
  if (chosen_) return;
  chosen_ = true;
  if (!options_.learnerSettingsFile.empty()) {
    path_ = options_.learnerSettingsFile;
    return;
  }
  ProgramDrive drive = findProgramDrive(options_.procRoot, options_.sysRoot);
  portable_ = usesPortableStore(drive.busName, drive.driveType);
  if (portable_) {
    drive_ = drive.name.empty() ? "/" : drive.name;
    path_ = (fs::path(options_.workingFolder) / kPortableFileName).string();
  } else {
    std::string config =
        options_.userConfigFolder.empty() ? defaultUserConfigFolder() : options_.userConfigFolder;
    if (!config.empty()) path_ = config + "/brennic/tavrin.ini";
  }
}

void PosixSettingsStorage::load(Settings& settings) {
  choose();
  settings.portableDrive = portable_ ? drive_ : std::string();
  if (!path_.empty()) removeStrayTemporaryFiles(path_);
  if (portable_) {
    // The empty file is made at the first start so the learner can see where settings go
    // (without waiting on a FIFO that stands there instead).
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
    // A settings file that exists but cannot be written (a locked stick) is still read; of a
    // file too large to read whole, the beginning is read.
    readPortableSettings(readSettingsFile(path_).text, settings);
  } else if (!path_.empty()) {
    readUserSettings(readSettingsFile(path_).text, settings);
  }
  normaliseSettings(settings);
}

bool PosixSettingsStorage::save(const Settings& settings) {
  choose();
  const auto unsaved = [this](const std::string& why) {
    std::fprintf(stderr, "tavrin: the settings could not be saved%s%s: %s\n",
                 path_.empty() ? "" : " in ", path_.c_str(), why.c_str());
    return false;
  };
  if (path_.empty()) return unsaved("neither HOME nor XDG_CONFIG_HOME names a folder");
  const SlowStep step("the disk holding the settings");
  if (!resolveLinks(path_)) return unsaved(writeFaultInWords(ELOOP));
  // Replacing a file we could not read whole (too large, unreadable, or no regular file at all)
  // would lose whatever else it holds.
  SettingsText existing = readSettingsFile(path_);
  if (existing.status == SettingsText::kPartial)
    return unsaved("what is there cannot be read whole, so it is left as it is");
  std::string contents;
  if (portable_) {
    contents = formatPortableSettings(settings);
  } else {
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    if (ec) return unsaved(writeFaultInWords(ec.value()));
    contents = formatUserSettings(existing.text, settings);
  }
  int error = 0;
  if (!writeFileAtomically(path_, contents, write_, &error))
    return unsaved(writeFaultInWords(error));
  return true;
}

}  // namespace tavrin
