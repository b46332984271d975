// The settings store: the portable file's reading rules, the per-user file, the rules that
// make stored values safe, which store a drive gets, and saving that never loses the old file.
#include "platform/settings_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/posix/posix_settings_storage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// ---- The portable file ----------------------------------------------------------------------

struct FileCase {
  const char* what;
  std::string text;
  std::string keyClick;
  int voice;
  int speed;
};

class PortableFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(PortableFile, GivesTheseSettings) {
  const FileCase& c = GetParam();
  Settings s;
  readPortableSettings(c.text, s);
  normaliseSettings(s);
  EXPECT_EQ(s.keyClick, c.keyClick) << c.what;
  EXPECT_EQ(s.voiceIndex, c.voice) << c.what;
  EXPECT_EQ(s.speed, c.speed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PortableFile,
    ::testing::Values(
        FileCase{"valid", "Keyclick\tOff\r\nVoice\t1\r\nSpeed\t3\r\n", "Off", 1, 3},
        FileCase{"lower-case off clicks", "Keyclick\toff\r\n", "On", 0, 2},
        FileCase{"No clicks", "Keyclick\tNo\r\n", "On", 0, 2},
        FileCase{"Off with a blank after it clicks", "Keyclick\tOff \r\n", "On", 0, 2},
        FileCase{"fastest speed", "Speed\t4\r\n", "On", 0, 4},
        FileCase{"speed too high is held at fastest", "Speed\t9\r\n", "On", 0, 4},
        FileCase{"speed below 0 is held at slowest", "Speed\t-3\r\n", "On", 0, 0},
        FileCase{"voice that is not a number", "Voice\tx\r\n", "On", 0, 2},
        FileCase{"speed that is not a number", "Speed\tfast\r\nVoice\t2x\r\n", "On", 0, 2},
        FileCase{"huge numbers", "Voice\t99999999999999999999\r\nSpeed\t-99999\r\n", "On", 32767,
                 0},
        FileCase{"extra keys and fields",
                 "Colour\tred\r\nVoice\t2\textra\tfields\r\nKeyclick\tOff\t\r\n", "Off", 2, 2},
        FileCase{"one line matching two keys", "VoiceSpeed\t3\r\n", "On", 3, 3},
        FileCase{"the key anywhere in the field", "My Keyclick setting\tOff\r\n", "Off", 0, 2},
        FileCase{"key names are exact case", "keyclick\tOff\r\nvoice\t2\r\n", "On", 0, 2},
        FileCase{"later lines win", "Speed\t1\r\nKeyclick\tOff\r\nSpeed\t3\r\nKeyclick\tOn\r\n",
                 "On", 0, 3},
        FileCase{"a line without a TAB is skipped", "Speed 4\r\nVoice\r\n", "On", 0, 2},
        FileCase{"LF and lone CR line ends", "Keyclick\tOff\nVoice\t1\rSpeed\t0", "Off", 1, 0},
        FileCase{"empty file", "", "On", 0, 2},
        FileCase{"binary garbage", "\x00\xff\t\x01\r\r\n\t\t\x80Voice\x00\t\xfe"s, "On", 0, 2},
        FileCase{"garbage around a good line", "\x00\x01\x02\r\nSpeed\t1\r\n\xff\xfe\r\n"s, "On", 0,
                 1}));

TEST(PortableFileFormat, IsExactlyThreeLinesInOrder) {
  Settings s;
  s.keyClick = "Off";
  s.voiceIndex = 12;
  s.speed = 0;
  EXPECT_EQ(formatPortableSettings(s), "Keyclick\tOff\r\nVoice\t12\r\nSpeed\t0\r\n");
  Settings back;
  readPortableSettings(formatPortableSettings(s), back);
  EXPECT_EQ(back.keyClick, "Off");
  EXPECT_EQ(back.voiceIndex, 12);
  EXPECT_EQ(back.speed, 0);
}

// ---- The per-user file ----------------------------------------------------------------------

TEST(UserFile, ReadsOnlyItsOwnSection) {
  Settings s;
  readUserSettings(
      "[Other]\nSpeed=0\n\n[zq2]\n  keyclick = Off \nVoice=2\nSpeed=x\n; Speed=1\n[Later]\n"
      "Voice=7\n",
      s);
  EXPECT_EQ(s.keyClick, "Off");
  EXPECT_EQ(s.voiceIndex, 2);
  EXPECT_EQ(s.speed, 2);  // not a number: the default stands
}

TEST(UserFile, WritingKeepsEverythingElse) {
  Settings s;
  s.keyClick = "Off";
  s.voiceIndex = 3;
  s.speed = 4;
  EXPECT_EQ(formatUserSettings("", s), "[ZQ2]\nKeyclick=Off\nVoice=3\nSpeed=4\n");
  EXPECT_EQ(formatUserSettings("[Other]\na=1\n", s),
            "[Other]\na=1\n\n[ZQ2]\nKeyclick=Off\nVoice=3\nSpeed=4\n");
  EXPECT_EQ(formatUserSettings("[ZQ2]\nSpeed=1\n# mine\nKeyclick=On\nSpeed=0\n[Other]\nb=2\n", s),
            "[ZQ2]\nSpeed=4\n# mine\nKeyclick=Off\nVoice=3\n[Other]\nb=2\n");
  // A repeated section loses its stale copies, so reading gives what was written.
  std::string twice = formatUserSettings("[ZQ2]\nVoice=1\n[ZQ2]\nVoice=5\n", s);
  Settings back;
  readUserSettings(twice, back);
  EXPECT_EQ(back.voiceIndex, 3);
  EXPECT_EQ(back.keyClick, "Off");
  EXPECT_EQ(back.speed, 4);
}

// ---- Which store a drive gets ----------------------------------------------------------------

TEST(BusNames, FollowTheTable) {
  const char* names[] = {"??", "Scsi", "Atapi", "Ata", "1394", "Ssa", "Fibre", "Usb", "RAID"};
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(busTypeName(i), names[i]);
  EXPECT_EQ(busTypeName(9), "");
  EXPECT_EQ(busTypeName(17), "");
  EXPECT_EQ(busTypeName(-1), "");
}

TEST(StoreDecision, OnlyAUsbDriveThatIsRemovableOrFixedIsPortable) {
  EXPECT_TRUE(usesPortableStore("Usb", kDriveRemovable));
  EXPECT_TRUE(usesPortableStore("Usb", kDriveFixed));
  EXPECT_FALSE(usesPortableStore("Usb", kDriveUnknown));
  EXPECT_FALSE(usesPortableStore("Usb", kDriveRemote));
  EXPECT_FALSE(usesPortableStore("Ata", kDriveFixed));
  EXPECT_FALSE(usesPortableStore("", kDriveRemovable));
}

// A scratch folder for one test, removed afterwards.
class Scratch {
 public:
  Scratch() {
    std::string templ = (fs::temp_directory_path() / "tavrin-settings-XXXXXX").string();
    root_ = mkdtemp(templ.data());
  }
  ~Scratch() {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }
  void write(const fs::path& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  void link(const fs::path& rel, const std::string& target) const {
    fs::create_directories((root_ / rel).parent_path());
    fs::create_symlink(target, root_ / rel);
  }
  std::string read(const fs::path& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path root_;
};

// A fake /proc and /sys: the programme at `exe`, the mounts, and one block device whose sysfs
// path is `devicePath` (under sys/devices) with the disk's removable flag.
struct FakeSystem {
  const char* what;
  std::string exe;
  std::string mountInfo;
  std::string deviceNumber;  // empty: no block device (a network or memory file system)
  std::string devicePath;    // the partition, below sys/devices
  const char* removable;
  std::string usbDevice;  // a folder on the path that is a USB device (its subsystem link)
  bool portable;
  std::string drive;
};

void buildFakeSystem(const Scratch& s, const FakeSystem& f) {
  s.link("proc/self/exe", f.exe);
  s.write("proc/self/mountinfo", f.mountInfo);
  fs::create_directories(s.root() / "sys/dev/block");
  if (f.deviceNumber.empty()) return;
  s.write("sys/devices/" + f.devicePath + "/partition", "1\n");
  s.write("sys/devices/" + fs::path(f.devicePath).parent_path().string() + "/removable",
          f.removable);
  s.link("sys/dev/block/" + f.deviceNumber, "../../devices/" + f.devicePath);
  if (!f.usbDevice.empty())
    s.link("sys/devices/" + f.usbDevice + "/subsystem", "../../../../../bus/usb");
}

const std::string kRootMount = "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n";
const std::string kUsbPath =
    "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1";

class DriveDecision : public ::testing::TestWithParam<FakeSystem> {};

TEST_P(DriveDecision, ChoosesTheStore) {
  const FakeSystem& f = GetParam();
  Scratch s;
  buildFakeSystem(s, f);
  fs::create_directories(s.root() / "work");
  PosixStoreOptions o;
  o.procRoot = (s.root() / "proc").string();
  o.sysRoot = (s.root() / "sys").string();
  o.workingFolder = (s.root() / "work").string();
  o.userConfigFolder = (s.root() / "config").string();
  PosixSettingsStorage store(o);
  Settings settings;
  store.load(settings);
  EXPECT_EQ(store.portable(), f.portable) << f.what;
  EXPECT_EQ(settings.portableDrive, f.portable ? f.drive : "") << f.what;
  // The portable file is made, empty, at the first start; the per-user store makes nothing.
  EXPECT_EQ(fs::exists(s.root() / "work/quorvel2.ini"), f.portable) << f.what;
  if (f.portable) {
    EXPECT_EQ(fs::file_size(s.root() / "work/quorvel2.ini"), 0u);
  }
  EXPECT_FALSE(fs::exists(s.root() / "config")) << f.what;
  EXPECT_EQ(settings.keyClick, "On");
  EXPECT_EQ(settings.voiceIndex, 0);
  EXPECT_EQ(settings.speed, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, DriveDecision,
    ::testing::Values(
        FakeSystem{"USB stick", "/media/ann/STICK/tavrin/tavrin",
                   kRootMount + "40 22 8:17 / /media/ann/STICK rw,nosuid - vfat /dev/sdb1 rw\n",
                   "8:17", kUsbPath, "1\n", "pci0000:00/0000:00:14.0/usb2/2-1", true,
                   "/media/ann/STICK"},
        FakeSystem{"USB hard disk with a blank in its name", "/media/ann/MY DISK/tavrin",
                   kRootMount + "40 22 8:17 / /media/ann/MY\\040DISK rw - ext4 /dev/sdb1 rw\n",
                   "8:17", kUsbPath, "0\n", "pci0000:00/0000:00:14.0/usb2/2-1", true,
                   "/media/ann/MY DISK"},
        FakeSystem{"USB drive known only by its hub's name", "/media/s/tavrin",
                   kRootMount + "40 22 8:17 / /media/s rw - vfat /dev/sdb1 rw\n", "8:17", kUsbPath,
                   "1\n", "", true, "/media/s"},
        FakeSystem{"internal NVMe disk", "/usr/local/bin/tavrin",
                   "22 1 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n", "259:2",
                   "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2", "0\n", "",
                   false, ""},
        FakeSystem{"internal SATA disk that says it is removable", "/opt/tavrin/tavrin",
                   "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n", "8:2",
                   "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2", "1\n",
                   "", false, ""},
        FakeSystem{"network file system", "/home/ann/apps/tavrin",
                   kRootMount + "50 22 0:53 / /home/ann/apps rw - nfs4 server:/export rw\n", "", "",
                   "", "", false, ""},
        FakeSystem{"USB drive whose removable flag cannot be read", "/media/x/tavrin",
                   kRootMount + "40 22 8:17 / /media/x rw - vfat /dev/sdb1 rw\n", "8:17", kUsbPath,
                   "maybe\n", "pci0000:00/0000:00:14.0/usb2/2-1", false, ""},
        FakeSystem{"a mount of a similar name is not the drive", "/media/usb2/tavrin",
                   kRootMount + "40 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n", "8:17",
                   kUsbPath, "1\n", "pci0000:00/0000:00:14.0/usb2/2-1", false, ""},
        FakeSystem{"no mount table", "/media/ann/STICK/tavrin", "", "", "", "", "", false, ""},
        FakeSystem{"a mount table of garbage", "/media/ann/STICK/tavrin",
                   "\x01\x02 \xff\n - - -\n1 2 3\n", "", "", "", "", false, ""}));

TEST(DriveLookup, AMissingProgrammePathMeansThePerUserStore) {
  Scratch s;
  fs::create_directories(s.root() / "proc/self");
  ProgramDrive d = findProgramDrive((s.root() / "proc").string(), (s.root() / "sys").string());
  EXPECT_EQ(d.busName, "");
  EXPECT_EQ(d.driveType, kDriveUnknown);
}

TEST(DriveLookup, TheRunningSystemAnswersWithoutFault) {
  // Whatever this machine is, the lookup gives a bus name from the table or empty text.
  ProgramDrive d = findProgramDrive("/proc", "/sys");
  const char* names[] = {"", "??", "Scsi", "Atapi", "Ata", "1394", "Ssa", "Fibre", "Usb", "RAID"};
  EXPECT_NE(std::find(std::begin(names), std::end(names), d.busName), std::end(names)) << d.busName;
}

// ---- Loading and saving ------------------------------------------------------------------------

PosixStoreOptions portableOptions(const Scratch& s) {
  buildFakeSystem(s, FakeSystem{"", "/media/s/tavrin",
                                kRootMount + "40 22 8:17 / /media/s rw - vfat /dev/sdb1 rw\n",
                                "8:17", kUsbPath, "1\n", "", true, "/media/s"});
  fs::create_directories(s.root() / "work");
  PosixStoreOptions o;
  o.procRoot = (s.root() / "proc").string();
  o.sysRoot = (s.root() / "sys").string();
  o.workingFolder = (s.root() / "work").string();
  o.userConfigFolder = (s.root() / "config").string();
  return o;
}

PosixStoreOptions perUserOptions(const Scratch& s) {
  PosixStoreOptions o;
  o.procRoot = (s.root() / "no-proc").string();
  o.sysRoot = (s.root() / "no-sys").string();
  o.workingFolder = (s.root() / "work").string();
  o.userConfigFolder = (s.root() / "config").string();
  return o;
}

Settings someSettings() {
  Settings s;
  s.keyClick = "Off";
  s.voiceIndex = 2;
  s.speed = 4;
  return s;
}

TEST(PortableStore, ReadsTheFileAndSurvivesARestart) {
  Scratch s;
  PosixStoreOptions o = portableOptions(s);
  s.write("work/quorvel2.ini", "Keyclick\toff\r\nVoice\t1\r\nSpeed\t9\r\n");
  Settings loaded;
  PosixSettingsStorage(o).load(loaded);
  EXPECT_EQ(loaded.keyClick, "On");
  EXPECT_EQ(loaded.voiceIndex, 1);
  EXPECT_EQ(loaded.speed, 4);

  PosixSettingsStorage store(o);
  Settings unused;
  store.load(unused);
  ASSERT_TRUE(store.save(someSettings()));
  EXPECT_EQ(s.read("work/quorvel2.ini"), "Keyclick\tOff\r\nVoice\t2\r\nSpeed\t4\r\n");
  Settings again;
  PosixSettingsStorage(o).load(again);
  EXPECT_EQ(again.keyClick, "Off");
  EXPECT_EQ(again.voiceIndex, 2);
  EXPECT_EQ(again.speed, 4);
  // Nothing was written to the computer's per-user area.
  EXPECT_FALSE(fs::exists(s.root() / "config"));
}

TEST(PerUserStore, IsCreatedWithItsFolderOnFirstSaveAndSurvivesARestart) {
  Scratch s;
  PosixStoreOptions o = perUserOptions(s);
  PosixSettingsStorage store(o);
  Settings first;
  store.load(first);
  EXPECT_FALSE(store.portable());
  EXPECT_EQ(first.keyClick, "On");
  EXPECT_FALSE(fs::exists(s.root() / "config"));
  ASSERT_TRUE(store.save(someSettings()));
  EXPECT_EQ(s.read("config/brennic/tavrin.ini"), "[ZQ2]\nKeyclick=Off\nVoice=2\nSpeed=4\n");
  Settings again;
  PosixSettingsStorage(o).load(again);
  EXPECT_EQ(again.keyClick, "Off");
  EXPECT_EQ(again.voiceIndex, 2);
  EXPECT_EQ(again.speed, 4);
  EXPECT_EQ(again.portableDrive, "");
  EXPECT_FALSE(fs::exists(s.root() / "work/quorvel2.ini"));
}

TEST(PerUserStore, FolderComesFromXdgConfigHomeOrHome) {
  struct Env {
    const char* name;
    std::optional<std::string> old;
    explicit Env(const char* n) : name(n) {
      if (const char* v = std::getenv(n)) old = v;
    }
    ~Env() {
      if (old)
        setenv(name, old->c_str(), 1);
      else
        unsetenv(name);
    }
  } xdg("XDG_CONFIG_HOME"), home("HOME");
  setenv("HOME", "/home/ann", 1);
  setenv("XDG_CONFIG_HOME", "/srv/ann-config", 1);
  EXPECT_EQ(defaultUserConfigFolder(), "/srv/ann-config");
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(defaultUserConfigFolder(), "/home/ann/.config");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(defaultUserConfigFolder(), "/home/ann/.config");
}

TEST(AtomicSave, AFailureMidWriteLeavesTheOldFileWhole) {
  for (bool portable : {true, false}) {
    Scratch s;
    PosixStoreOptions o = portable ? portableOptions(s) : perUserOptions(s);
    PosixSettingsStorage store(o);
    Settings unused;
    store.load(unused);
    Settings old;
    old.speed = 1;
    ASSERT_TRUE(store.save(old));
    const fs::path file = store.filePath();
    const std::string before = s.read(fs::relative(file, s.root()));
    ASSERT_FALSE(before.empty());

    // The disk fills up after a few bytes of the new file.
    int calls = 0;
    store.setWriteCall([&calls](int fd, const void* data, size_t size) -> ssize_t {
      if (calls++ == 0) return ::write(fd, data, std::min<size_t>(size, 5));
      errno = ENOSPC;
      return -1;
    });
    EXPECT_FALSE(store.save(someSettings()));
    EXPECT_EQ(s.read(fs::relative(file, s.root())), before) << portable;
    // No half-written file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << portable;
  }
}

TEST(AtomicSave, AFullDiskIsSaidInPlainWords) {
  Scratch s;
  PosixSettingsStorage store(perUserOptions(s));
  store.setWriteCall([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.save(someSettings()));
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "tavrin: the settings could not be saved in " + store.filePath() + ": the disk is full\n");
}

// A save cut short (a crash, a power cut, a kill while the disk was slow) leaves its new file
// beside the settings; the next start removes those whose writer is gone, and only those.
TEST(AtomicSave, NewFilesLeftByWritersThatAreGoneAreRemovedAtStart) {
  Scratch s;
  s.write("config/brennic/tavrin.ini", "[ZQ2]\nSpeed=1\n");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string stem = "config/brennic/tavrin.ini.new-";
  const std::string ofGone = stem + std::to_string(gone) + "-0";
  // This process's number, at start-up: an earlier process's that had the same one.
  const std::string ofThisNumber = stem + std::to_string(getpid()) + "-3";
  // The parent started before its file was written: a writer still at work.
  const std::string ofAWriter = stem + std::to_string(getppid()) + "-0";
  // The parent's number on a file written long before it started: given to it since.
  const std::string ofAnEarlierHolder = stem + std::to_string(getppid()) + "-1";
  const std::string others[] = {stem + "x-0", stem + std::to_string(gone),
                                "config/brennic/tavrin.ini.bak",
                                "config/brennic/other.ini.new-" + std::to_string(gone) + "-0"};
  for (const std::string& f : {ofGone, ofThisNumber, ofAWriter, ofAnEarlierHolder}) s.write(f, "x");
  for (const std::string& f : others) s.write(f, "x");
  fs::last_write_time(s.root() / ofAnEarlierHolder,
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));

  PosixSettingsStorage store(perUserOptions(s));
  Settings st;
  store.load(st);
  EXPECT_EQ(st.speed, 1);
  EXPECT_FALSE(fs::exists(s.root() / ofGone));
  EXPECT_FALSE(fs::exists(s.root() / ofThisNumber));
  EXPECT_TRUE(fs::exists(s.root() / ofAWriter));
  EXPECT_FALSE(fs::exists(s.root() / ofAnEarlierHolder));
  for (const std::string& f : others) EXPECT_TRUE(fs::exists(s.root() / f)) << f;
}

TEST(AtomicSave, WritesThroughALinkedSettingsFile) {
  Scratch s;
  s.write("real/settings.ini", "old");
  s.link("config/brennic/tavrin.ini", (s.root() / "real/settings.ini").string());
  PosixSettingsStorage store(perUserOptions(s));
  ASSERT_TRUE(store.save(someSettings()));
  EXPECT_TRUE(fs::is_symlink(s.root() / "config/brennic/tavrin.ini"));
  EXPECT_EQ(s.read("real/settings.ini"), "old\n\n[ZQ2]\nKeyclick=Off\nVoice=2\nSpeed=4\n");
}

TEST(AtomicSave, KeepsEveryLinkOfAChainAndReplacesTheFileAtItsEnd) {
  Scratch s;
  s.write("dotfiles/tavrin.ini", "; kept by a dotfile manager\n");
  s.link("mid/tavrin.ini", "../dotfiles/tavrin.ini");
  s.link("config/brennic/tavrin.ini", (s.root() / "mid/tavrin.ini").string());
  PosixSettingsStorage store(perUserOptions(s));
  ASSERT_TRUE(store.save(someSettings()));
  EXPECT_TRUE(fs::is_symlink(s.root() / "config/brennic/tavrin.ini"));
  EXPECT_TRUE(fs::is_symlink(s.root() / "mid/tavrin.ini"));
  EXPECT_EQ(s.read("dotfiles/tavrin.ini"),
            "; kept by a dotfile manager\n\n[ZQ2]\nKeyclick=Off\nVoice=2\nSpeed=4\n");
  // No temporary file is left at either end of the chain.
  for (const char* folder : {"dotfiles", "mid", "config/brennic"})
    EXPECT_EQ(std::distance(fs::directory_iterator(s.root() / folder), fs::directory_iterator()), 1)
        << folder;
}

TEST(AtomicSave, RefusesALinkThatLoops) {
  Scratch s;
  s.link("config/brennic/tavrin.ini", "other.ini");
  s.link("config/brennic/other.ini", "tavrin.ini");
  PosixSettingsStorage store(perUserOptions(s));
  Settings st;
  store.load(st);
  EXPECT_EQ(st.speed, 2);
  EXPECT_FALSE(store.save(someSettings()));
  EXPECT_TRUE(fs::is_symlink(s.root() / "config/brennic/tavrin.ini"));
}

TEST(LargeFile, IsNeverWrittenBackShorter) {
  for (bool portable : {true, false}) {
    Scratch s;
    PosixStoreOptions o = portable ? portableOptions(s) : perUserOptions(s);
    const std::string head = portable ? "Speed\t0\r\n" : "[ZQ2]\nSpeed=0\n[notes]\n";
    const std::string text = head + std::string(10 << 20, 'x') + "\n";
    const fs::path rel = portable ? "work/quorvel2.ini" : "config/brennic/tavrin.ini";
    s.write(rel, text);
    PosixSettingsStorage store(o);
    Settings st;
    store.load(st);
    // What could be read still counts for this run.
    EXPECT_EQ(st.speed, 0) << portable;
    EXPECT_FALSE(store.save(someSettings())) << portable;
    EXPECT_EQ(fs::file_size(s.root() / rel), text.size()) << portable;
  }
}

// Runs `body` while, after a second, the FIFO is opened from the other side again and again
// (which frees a reader or a writer blocked on it); gives how long `body` took.
template <typename Body>
std::chrono::milliseconds timeBesideAFifo(const fs::path& fifo, Body body) {
  using namespace std::chrono;
  std::atomic<bool> done{false};
  const auto start = steady_clock::now();
  std::thread unblocker([&] {
    while (!done) {
      std::this_thread::sleep_for(milliseconds(20));
      if (steady_clock::now() - start < seconds(1)) continue;
      int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
      if (reader >= 0) ::close(reader);
    }
  });
  body();
  const auto took = steady_clock::now() - start;
  done = true;
  unblocker.join();
  return duration_cast<milliseconds>(took);
}

TEST(NotARegularFile, AFifoAtTheSettingsPathIsNeitherWaitedOnNorReplaced) {
  for (bool portable : {true, false}) {
    Scratch s;
    PosixStoreOptions o = portable ? portableOptions(s) : perUserOptions(s);
    const fs::path fifo = s.root() / (portable ? "work/quorvel2.ini" : "config/brennic/tavrin.ini");
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PosixSettingsStorage store(o);
    Settings st;
    bool saved = true;
    auto took = timeBesideAFifo(fifo, [&] {
      store.load(st);
      saved = store.save(someSettings());
    });
    EXPECT_LT(took.count(), 1000) << portable;
    EXPECT_EQ(st.speed, 2) << portable;
    EXPECT_FALSE(saved) << portable;
    EXPECT_TRUE(fs::is_fifo(fifo)) << portable;
  }
}

// A folder nobody may write in. Permission bits do not stop the super-user, so then a folder of
// the kernel's own file system stands in.
fs::path readOnlyFolder(const Scratch& s) {
  if (geteuid() == 0) return "/proc";
  fs::path p = s.root() / "locked";
  fs::create_directories(p);
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
  return p;
}

TEST(ReadOnlyFolder, LoadingGivesTheDefaultsAndSavingSaysItFailed) {
  Scratch s;
  {
    PosixStoreOptions o = perUserOptions(s);
    o.userConfigFolder = readOnlyFolder(s).string();
    PosixSettingsStorage store(o);
    Settings st;
    store.load(st);
    EXPECT_EQ(st.keyClick, "On");
    EXPECT_FALSE(store.save(someSettings()));
  }
  {
    PosixStoreOptions o = portableOptions(s);
    o.workingFolder = readOnlyFolder(s).string();
    PosixSettingsStorage store(o);
    Settings st;
    store.load(st);
    EXPECT_TRUE(store.portable());
    EXPECT_EQ(st.speed, 2);
    EXPECT_FALSE(store.save(someSettings()));
  }
}

TEST(ReadOnlyFolder, AnExistingFileThatCannotBeWrittenIsStillRead) {
  Scratch s;
  PosixStoreOptions o = portableOptions(s);
  s.write("work/quorvel2.ini", "Speed\t0\r\n");
  fs::permissions(s.root() / "work/quorvel2.ini", fs::perms::owner_read);
  fs::permissions(s.root() / "work", fs::perms::owner_read | fs::perms::owner_exec);
  Settings st;
  PosixSettingsStorage(o).load(st);
  EXPECT_EQ(st.speed, 0);
  fs::permissions(s.root() / "work", fs::perms::owner_all);
}

}  // namespace
}  // namespace tavrin
