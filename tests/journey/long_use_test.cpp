// A simulated eight-hour day: every hour a timed exercise run with a pause in the middle, then
// the rest of the hour idle at the menu (which snores and pauses). The run clock never drifts:
// a 60-second run always ends on its 300th running tick, paused ticks excluded, however long
// the programme has been running.
#include <gtest/gtest.h>

#include <cctype>

#include "in_process_sim.h"

namespace tavrin {
namespace {

TEST(LongUse, AnEightHourDayKeepsTheRunClockExact) {
  journey::InProcessSim sim("seed 5\nwait 40000\n");
  for (int hour = 0; hour < 8; ++hour) {
    // Section 1: practice, Esc to the exercise, the space bar starts its first 60-second run.
    sim.run("key home\nkey down\nkey enter\nkey space\nkey f\nkey esc\n");
    sim.tick();  // Esc is acted on at the next tick
    ASSERT_EQ(sim.session().part, Part::kExercise) << "hour " << hour;
    sim.run("key space\n");
    ASSERT_EQ(sim.session().phase, Phase::kRunning) << "hour " << hour;
    ASSERT_EQ(sim.drill().runSeconds, 60);
    // Running ticks are counted from the clock itself: every one takes a tick off `ticksLeft`
    // (a synchronous prompt, such as "resumed", may let a timer tick fire on its own).
    int running = 0;
    auto step = [&](auto&& act) {
      const int before = sim.drill().ticksLeft;
      act();
      running += sim.session().phase == Phase::kRunning ? before - sim.drill().ticksLeft : before;
    };
    for (int tick = 0; tick < 2000 && sim.session().phase == Phase::kRunning; ++tick) {
      if (tick == 100) step([&] { sim.run("key pause\n"); });
      if (tick == 150) step([&] { sim.run("key shift\n"); });  // any key resumes
      if (tick % 7 == 0 && !sim.session().paused() && sim.session().phase == Phase::kRunning) {
        // Answer the item asked for.
        const std::string item = sim.drill().currentItem;
        const std::string key =
            item == " " ? "space"
                        : std::string(1, char(std::tolower(static_cast<unsigned char>(item[0]))));
        if (!item.empty()) step([&] { sim.run("key " + key + "\n"); });
      }
      if (sim.session().phase == Phase::kRunning) step([&] { sim.tick(); });
    }
    EXPECT_EQ(running, 300) << "hour " << hour;
    EXPECT_NE(sim.drill().runSeconds, 60);  // the next, longer run is set up
    // Back to the menu and idle for the rest of the hour.
    sim.run("key f12\nwait 3300000\nkey shift\n");
    EXPECT_EQ(sim.session().section, Section::kMenu);
    EXPECT_LE(sim.spelling().askedList.size(), 401u);
    EXPECT_TRUE(sim.drill().remedialKeys.empty());
  }
}

}  // namespace
}  // namespace tavrin
