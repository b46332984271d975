// The class folder: every learner's history copied whole, atomically, with a rollback journal;
// a folder that goes away (a share unmounted) is told once and gets its copy when it is back;
// and a history on a network file system is told apart by statfs.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_systems.h"
#include "platform/posix/class_folder_setting.h"
#include "platform/sqlite/class_folder_copier.h"
#include "platform/sqlite/sqlite_history.h"
#include "temp_folder.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

RunRecord aRun(int wpm) {
  RunRecord r;
  r.started = "2026-03-02T09:15:00Z";
  r.section = 1;
  r.part = 2;
  r.runSeconds = 60;
  r.answered = 50;
  r.right = 48;
  r.wpm = wpm;
  r.accuracy = 96;
  return r;
}

// Bytes 18 and 19 of an SQLite file: 1 for a rollback journal, 2 for WAL.
std::pair<int, int> journalBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  return {header[18], header[19]};
}

struct Copying {
  testing::TempFolder home, share;
  std::string history = home / "history.sqlite3";
  std::vector<std::string> notices;
  ClassFolderCopier copier{share / "3B", "lab-4",
                           [this](const std::string& line) { notices.push_back(line); }, 50ms};
  SqliteHistoryStore store{history, "Zoë/Ann"};
  Copying() {
    fs::create_directory(share / "3B");
    copier.setLearner(history, "Zoë/Ann");
  }
  std::string copy() { return share / ("3B/" + copier.copyFileName()); }
  void keep(int wpm) {
    ASSERT_TRUE(store.keepRun(aRun(wpm)));
    copier.requestCopy();
  }
};

TEST(ClassFolder, EachResultLeavesAWholeCopyNamedForLearnerAndComputer) {
  Copying c;
  EXPECT_EQ(c.copier.copyFileName(), "Zoë_Ann@lab-4.sqlite3") << "no slash reaches the folder";
  c.keep(20);
  ASSERT_TRUE(c.copier.waitUntilSettled(10s));
  c.keep(25);
  ASSERT_TRUE(c.copier.waitUntilSettled(10s));
  auto copied = readHistoryFile(c.copy(), nullptr);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->learner, "Zoë/Ann");
  EXPECT_EQ(copied->runs.size(), 2u);
  // The local history is WAL; the copy is not, and nothing else is left in the folder.
  EXPECT_EQ(journalBytes(c.history), std::make_pair(2, 2));
  EXPECT_EQ(journalBytes(c.copy()), std::make_pair(1, 1));
  EXPECT_EQ(std::distance(fs::directory_iterator(c.share / "3B"), fs::directory_iterator{}), 1);
  EXPECT_TRUE(c.notices.empty());
}

TEST(ClassFolder, AFolderThatGoesIsToldOnceAndGetsItsCopyWhenItIsBack) {
  Copying c;
  fs::rename(c.share / "3B", c.share / "away");
  c.keep(20);
  c.copier.waitUntilSettled(2s);
  c.keep(22);
  std::this_thread::sleep_for(200ms);  // several tries meanwhile
  EXPECT_EQ(c.notices.size(), 1u);
  EXPECT_EQ(c.copier.takeLearnerNotice(),
            "The class folder cannot be reached. Your results are kept on this computer, and "
            "copied there later.");
  EXPECT_EQ(c.copier.takeLearnerNotice(), "") << "said once";
  fs::rename(c.share / "away", c.share / "3B");
  // No new result is needed: the copy is made when the folder is back.
  for (int i = 0; i < 200 && !fs::exists(c.copy()); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(c.copier.waitUntilSettled(10s));
  auto copied = readHistoryFile(c.copy(), nullptr);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->runs.size(), 2u) << "nothing lost";
}

// The share unmounted under the running tutor, then mounted again (a bind mount stands for it).
TEST(ClassFolder, AMountedShareThatIsUnmountedAndMountedAgain) {
  testing::TempFolder server;
  fs::create_directory(server.path / "3B");
  Copying c;
  fs::remove(c.share / "3B");
  fs::create_directory(c.share / "mnt");
  if (::mount(server.path.c_str(), (c.share / "mnt").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "bind mounts need root (CAP_SYS_ADMIN): " << std::strerror(errno);
  ClassFolderCopier copier(
      c.share / "mnt/3B", "lab-4", [](const std::string&) {}, 50ms);
  copier.setLearner(c.history, "Amira");
  ASSERT_TRUE(c.store.keepRun(aRun(20)));
  copier.requestCopy();
  ASSERT_TRUE(copier.waitUntilSettled(10s));
  ASSERT_EQ(::umount2((c.share / "mnt").c_str(), MNT_DETACH), 0);
  ASSERT_TRUE(c.store.keepRun(aRun(30)));
  copier.requestCopy();
  copier.waitUntilSettled(2s);
  EXPECT_NE(copier.takeLearnerNotice(), "");
  EXPECT_FALSE(fs::exists(c.share / "mnt/3B")) << "nothing written under the mount point";
  ASSERT_EQ(::mount(server.path.c_str(), (c.share / "mnt").c_str(), nullptr, MS_BIND, nullptr), 0);
  for (int i = 0; i < 200; ++i) {
    auto h = readHistoryFile(server / "3B/Amira@lab-4.sqlite3", nullptr);
    if (h && h->runs.size() == 2) break;
    std::this_thread::sleep_for(20ms);
  }
  copier.waitUntilSettled(10s);
  auto copied = readHistoryFile(server / "3B/Amira@lab-4.sqlite3", nullptr);
  ::umount2((c.share / "mnt").c_str(), MNT_DETACH);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->runs.size(), 2u);
}

TEST(ClassFolder, NetworkFileSystemsAreToldByStatfs) {
  struct Case {
    long type;
    bool network;
  } cases[] = {{0x6969, true},  {0xFF534D42, true},  {0xFE534D42, true}, {0x65735546, true},
               {0xEF53, false}, {0x01021994, false}, {0x9123683E, false}};
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    const StatfsCall fake = [&](const char* path, struct statfs* info) {
      asked.push_back(path);
      // The history file is not made yet: its folder answers.
      if (std::string(path).ends_with(".sqlite3")) {
        errno = ENOENT;
        return -1;
      }
      info->f_type = c.type;
      return 0;
    };
    EXPECT_EQ(onNetworkFileSystem("/home/pupil/.local/share/tavrin/history.sqlite3", fake),
              c.network)
        << std::hex << c.type;
    EXPECT_EQ(asked.back(), "/home/pupil/.local/share/tavrin");
  }
  EXPECT_FALSE(onNetworkFileSystem(::testing::TempDir())) << "this machine's /tmp";
}

TEST(ClassFolder, TheSettingComesFromTheMachinesFile) {
  ClassFolderSetting s;
  readClassFolderSetting(
      "[other]\nfolder=/no\n[Class]\n  Folder = /srv/classes/3B \n"
      "computer=library-2\n",
      "/etc/tavrin", s);
  EXPECT_EQ(s.folder, "/srv/classes/3B");
  EXPECT_EQ(s.computer, "library-2");
  ClassFolderSetting drive;
  readClassFolderSetting("[class]\nfolder=class\n", "/media/stick", drive);
  EXPECT_EQ(drive.folder, "/media/stick/class") << "a relative folder is the drive's";
}

}  // namespace
}  // namespace tavrin
