// Learners sharing one computer, from the first start to the teacher's class report: one
// learner starts as always; once the teacher adds another, the tutor first asks who is
// learning; a new learner types their name letter by letter; each keeps their own results; and
// the report with no file named holds the whole class.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../unit/temp_folder.h"
#include "cli/command_line.h"
#include "in_process_sim.h"
#include "platform/posix/learner_profiles.h"
#include "platform/sqlite/sqlite_history.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

struct Computer {
  testing::TempFolder folder;
  LearnerProfiles profiles() {
    LearnerPlace own;
    own.name = "Learner";
    own.historyPath = folder / "history.sqlite3";
    return LearnerProfiles(folder / "learners", own, folder / "tavrin.ini");
  }
  // A teacher's command, with what the teacher types after it.
  int teacher(const std::vector<std::string>& args, const std::string& typed = "",
              std::string* printed = nullptr) {
    LearnerProfiles learners = profiles();
    std::istringstream in(typed);
    std::ostringstream out, err;
    CommandContext context;
    context.version = "1";
    context.now = "2026-03-02T09:15:00Z";
    context.learners = &learners;
    context.in = &in;
    const int status = *runCommandLine(args, context, out, err);
    if (printed) *printed = out.str() + err.str();
    return status;
  }
};

std::vector<std::string> texts(journey::InProcessSim& sim) {
  std::vector<std::string> out;
  for (const journey::Said& s : sim.heard()) out.push_back(s.key.empty() ? s.text : s.key);
  return out;
}

bool has(const std::vector<std::string>& said, const std::string& what) {
  return std::find(said.begin(), said.end(), what) != said.end();
}

// A straight spelling test answered with nothing ten times: kept, 0 out of 10.
void spellingTest(journey::InProcessSim& sim) {
  sim.run("key down\nkey down\nkey down\nkey down\nkey down\nkey enter\nkey up\nkey enter\n");
  for (int q = 0; q < 10; ++q) sim.run("key enter\n");
}

TEST(LearnersJourney, FromTheFirstStartToTheClassReport) {
  Computer pc;
  {
    // The first start: one learner, no question, the welcome as always.
    journey::InProcessSim sim("learners " + pc.folder.path.string() + "\nwait 1000\n");
    const std::vector<std::string> said = texts(sim);
    EXPECT_TRUE(has(said, "welcome"));
    EXPECT_FALSE(sim.session().whoIsLearning.asking);
    spellingTest(sim);
  }
  ASSERT_TRUE(fs::exists(pc.folder / "history.sqlite3")) << "where a single learner kept it";

  // The teacher adds a learner; names that would be paths are refused.
  std::string printed;
  EXPECT_EQ(pc.teacher({"--add-learner", "Amira"}), 0);
  EXPECT_EQ(pc.teacher({"--add-learner", "../evil"}, "", &printed), 1);
  EXPECT_NE(printed.find("cannot add ../evil"), std::string::npos) << printed;
  EXPECT_EQ(pc.teacher({"--add-learner", "amira"}, "", &printed), 1) << "names differ by more "
                                                                        "than case";
  EXPECT_FALSE(fs::exists(pc.folder.path / "evil"));

  {
    // Two learners: the first words ask who is learning.
    journey::InProcessSim sim("learners " + pc.folder.path.string() + "\nwait 1000\n");
    EXPECT_TRUE(sim.session().whoIsLearning.asking);
    std::vector<std::string> said = texts(sim);
    EXPECT_TRUE(has(said,
                    "Who is learning? Use the up and down arrow keys to choose your name, "
                    "then press the enter key."));
    EXPECT_FALSE(has(said, "welcome"));
    EXPECT_EQ(sim.control("lblMenu", 0).caption(), "  Learner");
    EXPECT_EQ(sim.control("lblMenu", 1).caption(), "  Amira");
    EXPECT_EQ(sim.control("lblMenu", 2).caption(), "  A new learner");
    EXPECT_FALSE(sim.control("lblMenu", 3).visible());
    sim.run("key down\nkey down\nkey down\nkey up\nkey up\nkey up\nkey up\n");
    said = texts(sim);
    EXPECT_EQ(said, (std::vector<std::string>{"Learner", "Amira", "A new learner", "Amira",
                                              "Learner", "A new learner", "Amira"}));
    // A new learner: the name typed letter by letter, each letter named.
    sim.run("key down\nkey enter\n");
    EXPECT_TRUE(sim.session().whoIsLearning.typingName);
    sim.heard();
    sim.run("key t\nkey o\nkey n\nkey back\nkey m\n");
    said = texts(sim);
    EXPECT_EQ(said,
              (std::vector<std::string>{"a_116", "a_111", "a_110", "k_delete", "a_110", "a_109"}));
    EXPECT_EQ(sim.control("lblBC").caption(), "Tom");
    sim.run("key enter\n");
    said = texts(sim);
    EXPECT_TRUE(has(said, "Hello, Tom."));
    EXPECT_TRUE(has(said, "welcome"));
    EXPECT_FALSE(sim.session().whoIsLearning.asking);
    EXPECT_EQ(sim.control("lblMenu", 0).caption(), "  1  Letter keys") << "the main menu";
    spellingTest(sim);
  }
  ASSERT_TRUE(fs::exists(pc.folder.path / "learners" / "Tom" / "history.sqlite3"));

  // The class page of this computer: every learner with a history.
  const std::string page = pc.folder / "class.html";
  EXPECT_EQ(pc.teacher({"--report", page}, "", &printed), 0);
  EXPECT_NE(printed.find("2 learners"), std::string::npos) << printed;
  std::ifstream in(page);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("Tom"), std::string::npos);
  EXPECT_NE(html.find("Learner"), std::string::npos);

  // Removing asks first; only "yes" removes.
  EXPECT_EQ(pc.teacher({"--remove-learner", "tom"}, "no\n", &printed), 1);
  EXPECT_NE(printed.find("Nothing was removed."), std::string::npos);
  EXPECT_TRUE(fs::exists(pc.folder.path / "learners" / "Tom"));
  EXPECT_EQ(pc.teacher({"--rename-learner", "Tom", "Thomas"}), 0);
  auto renamed =
      readHistoryFile(pc.folder.path / "learners" / "Thomas" / "history.sqlite3", nullptr);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->learner, "Thomas");
  EXPECT_EQ(pc.teacher({"--remove-learner", "Thomas"}, "yes\n"), 0);
  EXPECT_FALSE(fs::exists(pc.folder.path / "learners" / "Thomas"));
  EXPECT_EQ(pc.teacher({"--learners"}, "", &printed), 0);
  EXPECT_EQ(printed, "Learner\t" + (pc.folder / "history.sqlite3") +
                         "\t(this account's own)\nAmira\t" +
                         (pc.folder / "learners/Amira/history.sqlite3") + "\n");
}

TEST(LearnerNames, OnlyNamesThatCannotBePathsAreTaken) {
  for (const char* good : {"Amira", "Zoë Smith", "O'Brien", "Jean-Luc", "Ana 2", "J. R.", "李雷"})
    EXPECT_FALSE(checkLearnerName(good)) << good;
  for (const std::string& bad :
       {std::string(""), std::string("../x"), std::string("a/b"), std::string(".hidden"),
        std::string("a..b"), std::string(" Tom"), std::string("Tom "), std::string("a\tb"),
        std::string("a\nb"), std::string("a\\b"), std::string(41, 'a'), std::string("\xff"),
        std::string("nul\0x", 5), std::string("a:b"), std::string("*")})
    EXPECT_TRUE(checkLearnerName(bad)) << bad;
}

}  // namespace
}  // namespace tavrin
