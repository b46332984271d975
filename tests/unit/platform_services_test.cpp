// Resource lookup, wave headers and the timer schedule.
#include <gtest/gtest.h>

#include <vector>

#include "platform/resources.h"
#include "platform/timer_schedule.h"
#include "platform/wave_info.h"

namespace tavrin {
namespace {

TEST(Resources, LookupIgnoresCaseOfTypeAndName) {
  auto a = findResource("TEXT", "SPEECH");
  auto b = findResource("text", "speech");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->data(), b->data());
  EXPECT_TRUE(findResource("WAVE", "keyok"));
  EXPECT_FALSE(findResource("WAVE", "speech"));
  EXPECT_FALSE(findResource("TEXT", "nosuch"));
  EXPECT_TRUE(textResource("nosuch").empty());
  EXPECT_FALSE(textResource("Words").empty());
}

std::vector<uint8_t> wave(int channels, int rate, int bits, uint32_t dataBytes) {
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0,   0,  0, 0, 'W', 'A', 'V',
                            'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,   1,   0};
  auto put16 = [&](int v) { w.push_back(uint8_t(v)), w.push_back(uint8_t(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(int(v & 0xffff)), put16(int(v >> 16)); };
  put16(channels), put32(rate), put32(rate * channels * bits / 8), put16(channels * bits / 8);
  put16(bits);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  put32(dataBytes);
  w.resize(w.size() + dataBytes, 128);
  return w;
}

TEST(WaveInfo, ReadsFormatAndLengthAndRejectsDamage) {
  auto ok = wave(1, 8000, 8, 8000);
  auto info = readWaveInfo(ok);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sampleRate, 8000);
  EXPECT_EQ(info->durationMs(), 1000);
  // Truncated data counts only what is there; a cut header or garbage is no wave at all.
  auto cut = ok;
  cut.resize(44 + 4000);
  EXPECT_EQ(readWaveInfo(cut)->durationMs(), 500);
  for (size_t n : {0, 4, 11, 20, 30}) EXPECT_FALSE(readWaveInfo(std::span(ok.data(), n))) << n;
  std::vector<uint8_t> garbage(100, 0xAB);
  EXPECT_FALSE(readWaveInfo(garbage));
  EXPECT_FALSE(readWaveInfo(wave(1, 8000, 12, 10)));
}

TEST(TimerSchedule, FiresOnItsPeriodAndCoalescesMissedTicks) {
  int64_t now = 0;
  TimerSchedule s([&] { return now; });
  s.setEnabled(TimerId::kRun, true);  // 200 ms
  EXPECT_EQ(s.nextDue(), 200);
  EXPECT_FALSE(s.takeDue(199));
  EXPECT_EQ(s.takeDue(200), TimerId::kRun);
  EXPECT_EQ(s.nextDue(), 400);
  // Blocked for a second: one tick, then back on the grid.
  EXPECT_EQ(s.takeDue(1450), TimerId::kRun);
  EXPECT_FALSE(s.takeDue(1450));
  EXPECT_EQ(s.nextDue(), 1600);
}

// The real event loop lets the idle timer ride on the run timer's ticks: in a run the thread
// wakes only on the run timer's grid, the idle timer still fires twice a second, each time
// within a run period of its own moment.
TEST(TimerSchedule, ATimerWithSlackSharesAnotherTimersWakeUps) {
  int64_t now = 0;
  TimerSchedule s([&] { return now; });
  s.setSlack(TimerId::kIdle, 200);
  s.setEnabled(TimerId::kIdle, true);  // 500 ms
  EXPECT_EQ(s.nextDue(), 700) << "alone, it fires late by its slack, on its own grid";
  now = 100;
  s.setEnabled(TimerId::kRun, true);  // 200 ms, from 100
  std::vector<int64_t> idleFired;
  while (now < 10000) {
    now = *s.nextDue();
    EXPECT_EQ((now - 100) % 200, 0) << "woke off the run timer's grid at " << now;
    while (auto id = s.takeDue(now))
      if (*id == TimerId::kIdle) idleFired.push_back(now);
  }
  ASSERT_EQ(idleFired.size(), 20u);
  for (size_t i = 0; i < idleFired.size(); ++i) {
    const int64_t moment = 500 * int64_t(i + 1);
    EXPECT_GE(idleFired[i], moment);
    EXPECT_LE(idleFired[i], moment + 200);
  }
}

TEST(TimerSchedule, EnablingAgainRestartsOnlyADisabledTimer) {
  int64_t now = 0;
  TimerSchedule s([&] { return now; });
  s.setEnabled(TimerId::kRun, true);
  now = 150;
  s.setEnabled(TimerId::kRun, true);  // already running: unchanged
  EXPECT_EQ(s.nextDue(), 200);
  s.setEnabled(TimerId::kRun, false);
  s.setEnabled(TimerId::kRun, true);  // disable and enable: a fresh period
  EXPECT_EQ(s.nextDue(), 350);
  EXPECT_FALSE(s.isEnabled(TimerId::kIdle));
}

}  // namespace
}  // namespace tavrin
