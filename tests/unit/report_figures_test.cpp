// What the teacher's report works out before it draws anything: local dates, the period asked
// for, the trend of a learner's runs, who needs help and why, and how often keys are missed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "history/key_rates.h"
#include "history/keyboard_picture.h"
#include "history/learner_figures.h"
#include "history/period.h"
#include "history/report_time.h"
#include "history/trend.h"

namespace tavrin::report {
namespace {

// The machine's time zone, as TZ sets it for every program; written out in POSIX form so no
// time zone data is needed.
class Zone {
 public:
  explicit Zone(const char* tz) {
    if (const char* was = getenv("TZ")) old_ = was, hadOld_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
// Chile's clocks go forward at midnight: 6 September 2026 begins at 01:00.
constexpr const char* kSantiago = "<-04>4<-03>,M9.1.6/24,M4.1.6/24";

RunRecord run(const std::string& started, int section, int part, int seconds, int wpm,
              int accuracy) {
  RunRecord r;
  r.started = started;
  r.section = section;
  r.part = part;
  r.runSeconds = seconds;
  r.wpm = wpm;
  r.accuracy = accuracy;
  r.answered = wpm * 5 * seconds / 60;
  r.right = r.answered * accuracy / 100;
  return r;
}

// "2026-02-02T10:00:00Z" plus `days` days and `hours` hours.
std::string at(int days, int hours = 0) {
  const int64_t t = *parseUtc("2026-02-02T10:00:00Z") + int64_t(days) * 86400 + hours * 3600;
  const std::time_t tt = t;
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

TEST(ReportTime, TheLocalDateIsTheMachinesNotUtcs) {
  Zone z(kSydney);
  const int64_t lateInUtc = *parseUtc("2026-01-05T13:30:00Z");
  EXPECT_EQ(localDateTime(lateInUtc), "6 Jan 2026 00:30");
  EXPECT_EQ(zoneName(localTime(lateInUtc)), "AEDT, UTC+11:00");
  EXPECT_EQ(zoneName(localTime(*parseUtc("2026-06-01T00:00:00Z"))), "AEST, UTC+10:00");
  // Midnight of the day the clocks go back at 3 in the morning, and of the day before.
  EXPECT_EQ(localDayStart("2026-04-05"), parseUtc("2026-04-04T13:00:00Z"));
  EXPECT_EQ(localDayStart("2026-04-06"), parseUtc("2026-04-05T14:00:00Z"));
  EXPECT_EQ(localDayStartAfter(*parseUtc("2026-04-05T01:00:00Z"), 1),
            parseUtc("2026-04-05T14:00:00Z"));
}

TEST(ReportTime, ADayWhoseMidnightNeverCameBeginsAtItsFirstMoment) {
  Zone z(kSantiago);
  EXPECT_EQ(localDayStart("2026-09-06"), parseUtc("2026-09-06T04:00:00Z"));
  EXPECT_EQ(localDateTime(*localDayStart("2026-09-06")), "6 Sep 2026 01:00");
  EXPECT_EQ(localDayStart("2026-09-07"), parseUtc("2026-09-07T03:00:00Z"));
}

TEST(ReportTime, OnlyTimesAndDatesOfTheStoredShapeAreRead) {
  EXPECT_EQ(parseUtc("2026-01-05T09:15:00Z"), 1767604500);
  EXPECT_EQ(parseUtc("2026-01-05T09:15Z"), 1767604500);
  for (const char* bad : {"", "yesterday", "2026-02-30T09:15:00Z", "2026-01-05 09:15:00",
                          "2026-01-05T25:00:00Z", "2026-01-05T09:15:00+01:00", "<img src=x>"})
    EXPECT_FALSE(parseUtc(bad)) << bad;
  for (const char* bad : {"2026-2-1", "2026-02-29", "01-02-2026", "2026-02-01x", ""})
    EXPECT_FALSE(localDayStart(bad)) << bad;
}

TEST(ReportPeriod, KeepsTheLocalDaysAskedForBothIncluded) {
  Zone z(kSydney);
  std::string why;
  const auto p = periodOf("2026-02-03", "2026-02-04", &why);
  ASSERT_TRUE(p) << why;
  LearnerHistory h;
  // 2 Feb 12:59 UTC is 2 Feb 23:59 in Sydney; 13:00 is already 3 Feb there.
  for (const char* started : {"2026-02-02T12:59:00Z", "2026-02-02T13:00:00Z",
                              "2026-02-04T12:59:00Z", "2026-02-04T13:00:00Z", "not a time"})
    h.runs.push_back(run(started, 1, 2, 60, 10, 90));
  h.spellingTests.push_back({"2026-02-05T09:00:00Z", 1, 9, 10, {}, ""});
  std::vector<LearnerHistory> all{h};
  keepPeriod(all, *p);
  ASSERT_EQ(all[0].runs.size(), 2u);
  EXPECT_EQ(all[0].runs[0].started, "2026-02-02T13:00:00Z");
  EXPECT_EQ(all[0].runs[1].started, "2026-02-04T12:59:00Z");
  EXPECT_TRUE(all[0].spellingTests.empty());

  const std::pair<std::pair<const char*, const char*>, const char*> refused[] = {
      {{"2026-02-31", ""}, "--since needs a date such as 2026-02-01, not '2026-02-31'"},
      {{"", "Friday"}, "--until needs a date such as 2026-02-01, not 'Friday'"},
      {{"2026-02-05", "2026-02-04"}, "--since 2026-02-05 comes after --until 2026-02-04"},
  };
  for (const auto& [dates, words] : refused) {
    EXPECT_FALSE(periodOf(dates.first, dates.second, &why));
    EXPECT_EQ(why, words);
  }
}

std::vector<TrendSample> line(double from, double perDay, int days, int kind = 0) {
  std::vector<TrendSample> s;
  for (int d = 0; d < days; ++d)
    s.push_back({20000.0 + d, from + perDay * d + (d % 2 ? 0.4 : -0.4), kind});
  return s;
}

TEST(ReportTrend, AFitSaysRisingFallingOrSteadyWithItsFigures) {
  const Trend rising = fitTrend(line(10, 0.5, 14), 2);
  EXPECT_EQ(rising.direction, Trend::Direction::kRising);
  EXPECT_NEAR(rising.from, 10, 0.5);
  EXPECT_NEAR(rising.to, 16.5, 0.5);
  EXPECT_EQ(fitTrend(line(90, -0.8, 14), 3).direction, Trend::Direction::kFalling);
  // Too small a change to matter, and a change the noise does not support.
  EXPECT_EQ(fitTrend(line(20, 0.1, 14), 2).direction, Trend::Direction::kSteady);
  std::vector<TrendSample> noisy;
  for (int d = 0; d < 10; ++d) noisy.push_back({20000.0 + d, d % 2 ? 30.0 : 10.0, 0});
  noisy.push_back({20010, 21, 0});
  EXPECT_EQ(fitTrend(noisy, 2).direction, Trend::Direction::kSteady);
  // Three runs, or many on one day, tell nothing.
  EXPECT_EQ(fitTrend(line(10, 1, 3), 2).direction, Trend::Direction::kUnknown);
  std::vector<TrendSample> oneDay;
  for (int i = 0; i < 8; ++i) oneDay.push_back({20000 + i * 0.01, 10.0 + i, 0});
  EXPECT_EQ(fitTrend(oneDay, 2).direction, Trend::Direction::kUnknown);
}

TEST(ReportTrend, ChoosingLongerRunsIsNotTakenForAFall) {
  // One-minute runs at 20 wpm, three-minute runs at 12, neither changing; the learner moves
  // from the first to the second. Pooled together the speed would seem to fall by 8.
  std::vector<TrendSample> s;
  for (int d = 0; d < 14; ++d) {
    const bool late = d >= 7;
    for (int i = 0; i < (late ? 1 : 4); ++i) s.push_back({20000.0 + d + i * 0.01, 20, 60});
    for (int i = 0; i < (late ? 4 : 1); ++i) s.push_back({20000.0 + d + i * 0.01, 12, 180});
  }
  EXPECT_EQ(fitTrend(s, 2).direction, Trend::Direction::kSteady);
}

TEST(LearnerFigures, TheLatestAndBestAreOfOneKindOfRun) {
  Zone z("UTC0");
  LearnerHistory h;
  h.runs = {run(at(0), 2, 3, 120, 19, 96),  // a faster test of section 2
            run(at(1), 4, 3, 60, 25, 99),   // Braille: another section
            run(at(2), 2, 4, 120, 15, 90),  // the best exam of two minutes
            run(at(3), 2, 4, 60, 18, 90),   // a one-minute exam
            run(at(4), 2, 4, 120, 14, 93)};
  const LearnerFigures f = learnerFigures(h, *parseUtc(at(5)));
  ASSERT_EQ(f.sections.size(), 2u);
  const SectionFigures& s = f.sections[0];
  EXPECT_EQ(s.section, 2);
  EXPECT_EQ(s.latest.run, &h.runs[4]);
  EXPECT_EQ(s.bestOfKind.run, &h.runs[2]);
  EXPECT_EQ(runInWords(s.latest), "14 wpm at 93% (exam, 2 minutes, 6 Feb 2026 10:00)");
}

TEST(LearnerFigures, PracticeIsCountedInLocalDaysAndMinutes) {
  Zone z(kSydney);
  LearnerHistory h;
  // 12:50 and 13:10 UTC fall either side of midnight in Sydney: two days there.
  h.runs = {run("2026-02-01T12:50:00Z", 1, 2, 60, 10, 90),
            run("2026-02-01T13:10:00Z", 1, 2, 120, 10, 90),
            run("2026-01-10T01:00:00Z", 1, 2, 180, 10, 90)};
  h.spellingTests.push_back({"2026-02-05T01:00:00Z", 1, 9, 10, {}, ""});
  // A week from 2 Feb (local) to 8 Feb, the report made at its end.
  const LearnerFigures f = learnerFigures(h, *parseUtc("2026-02-08T12:59:00Z"));
  EXPECT_EQ(f.daysInAll, 4);
  EXPECT_EQ(f.daysThisWeek, 2);  // 2 Feb (the second run) and 5 Feb (the spelling test)
  EXPECT_EQ(f.secondsInAll, 360);
  EXPECT_EQ(f.secondsThisWeek, 120);
  EXPECT_EQ(localDate(*f.lastActive), "5 Feb 2026");
  EXPECT_TRUE(f.concerns.empty());
}

TEST(LearnerFigures, AFallOrAWeekWithoutPracticeIsSaidInWords) {
  Zone z("UTC0");
  LearnerHistory falling;
  // Two weeks of one-minute exercises of section 1: the speed holds, the accuracy falls from
  // 90 to about 80.
  for (int d = 0; d < 14; ++d)
    falling.runs.push_back(run(at(d), 1, 2, 60, 20 + d % 2, 90 - d * 10 / 13 - (d % 3 == 0)));
  const LearnerFigures f = learnerFigures(falling, *parseUtc(at(13, 1)));
  ASSERT_EQ(f.concerns.size(), 1u);
  EXPECT_EQ(f.concerns[0],
            "Accuracy falling in section 1, Letter keys: from about 90 to 80 percent over the "
            "last two weeks.");
  EXPECT_EQ(f.sections[0].speed.direction, Trend::Direction::kSteady);

  // The same runs, the report made two weeks after the last: a fall that old is not the last
  // two weeks', but the week without practice is.
  const LearnerFigures later = learnerFigures(falling, *parseUtc(at(28, 1)));
  ASSERT_EQ(later.concerns.size(), 1u);
  EXPECT_EQ(later.concerns[0], "Has not practised for 15 days (last on 15 Feb 2026).");
  EXPECT_EQ(learnerFigures(LearnerHistory{}, 0).concerns,
            std::vector<std::string>{"No run or spelling test kept yet."});
}

TEST(LearnerFigures, ATargetIsMetByTheFirstRunAsFastAndAsAccurateSinceItWasSet) {
  Zone z("UTC0");
  LearnerHistory h;
  h.targets[1] = {20, 90, at(1), ""};
  h.runs = {run(at(0), 1, 2, 60, 25, 97),  // before the target was set
            run(at(1), 1, 2, 60, 22, 85), run(at(2), 1, 2, 60, 19, 95),
            run(at(3), 1, 3, 120, 20, 90), run(at(4), 1, 2, 60, 25, 97)};
  h.runs.push_back(run(at(5), 2, 2, 60, 30, 99));
  const LearnerFigures f = learnerFigures(h, *parseUtc(at(6)));
  ASSERT_TRUE(f.sections[0].targetMet);
  EXPECT_EQ(f.sections[0].targetMet->run, &h.runs[3]);
  EXPECT_FALSE(f.sections[1].target);
}

KeyTally tally(const char* item, int asked, int missed, int ms, int cell = 0) {
  return {item, cell, asked, missed, ms};
}

TEST(KeyRates, KeysAreRankedByHowOftenTheyAreMissedWhenAsked) {
  // The space bar is asked most and so missed most, but q is missed far more often.
  RunRecord a = run(at(0), 1, 2, 60, 20, 90), b = run(at(1), 1, 2, 60, 20, 90);
  a.keysCounted = b.keysCounted = true;
  a.keys = {tally(" ", 600, 30, 500), tally("q", 30, 6, 1900), tally("a", 100, 2, 700),
            tally("A", 20, 1, 900)};
  b.keys = {tally(" ", 400, 16, 520), tally("q", 20, 4, 1700), tally("f", 3, 1, 3000)};
  a.mistakes = {{" ", "n", 30, 0}, {"q", "w", 6, 0}};
  RunRecord old = run(at(-30), 1, 2, 60, 10, 80);  // kept before keys were counted
  old.mistakes = {{"q", "a", 9, 0}};
  const KeyRates r = keyRates({&old, &a, &b});
  EXPECT_EQ(r.countedRuns, 2u);
  EXPECT_EQ(r.uncountedRuns, 1u);
  const ItemRate& space = r.onKeyboard.at("space");
  EXPECT_EQ(space.asked, 1000);
  EXPECT_EQ(space.missed, 46);
  const ItemRate& q = r.onKeyboard.at("q");
  EXPECT_DOUBLE_EQ(q.missRate(), 0.2);
  EXPECT_EQ(q.mistakes, 15);  // misses kept in every run, the old one's too
  const auto item =
      std::find_if(r.keys.begin(), r.keys.end(), [](const ItemRate& i) { return i.item == "q"; });
  ASSERT_NE(item, r.keys.end());
  EXPECT_EQ(item->typedInstead, (std::map<std::string, int64_t>{{"a", 9}, {"w", 6}}));
  // "a" and "A" are one key; its median is the middle of 120 answers' run medians.
  EXPECT_EQ(r.onKeyboard.at("a").asked, 120);
  EXPECT_EQ(r.onKeyboard.at("a").medianMs, 700);
  // Slow: q at 1.9 s against a usual half second; f is slower but asked too rarely to tell.
  EXPECT_TRUE(q.slow);
  EXPECT_FALSE(space.slow);
  EXPECT_FALSE(r.onKeyboard.at("f").slow);
  EXPECT_EQ(r.typicalKeyMs, 500);
}

// The contrast ratio of two "#rrggbb" colours.
double contrast(std::string_view a, std::string_view b) {
  auto lum = [](std::string_view hex) {
    double l[3];
    for (int i = 0; i < 3; ++i) {
      const double s = std::stoi(std::string(hex.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
      l[i] = s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST(KeyboardPicture, EveryShadeKeepsItsWordsReadable) {
  for (int band = kNotAsked; band < kBands; ++band)
    EXPECT_GE(contrast(bandFill(band), bandInk(band)), 4.5) << band;
  EXPECT_EQ(bandOfRate(0.049), 0);
  EXPECT_EQ(bandOfRate(0.05), 1);
  EXPECT_EQ(bandOfRate(0.35), 4);
}

}  // namespace
}  // namespace tavrin::report
