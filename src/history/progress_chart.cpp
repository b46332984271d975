#include "history/progress_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "history/report_text.h"
#include "history/report_time.h"
#include "history/svg_parts.h"

namespace tavrin::report {
namespace {

// The picture's units. Its words are 16 units and the page never draws it narrower than 330
// pixels, so they are never under 12 pixels.
constexpr double kWidth = 440, kHeight = 302;
constexpr double kLeft = 46, kRight = 426;
constexpr double kSpeedTop = 30, kSpeedBottom = 150;
constexpr double kAccuracyTitle = 178;
constexpr double kAccuracyTop = 190, kAccuracyBottom = 270;
constexpr double kDateLine = 294;

// At most this many points on a line: longer histories are drawn as averages of days, weeks,
// four weeks or quarters.
constexpr int64_t kMostBuckets = 90;
constexpr int kBucketDays[] = {1, 7, 28, 91, 364};
// Lines with no more points than this show a mark at each.
constexpr size_t kMostMarked = 40;

struct LineStyle {
  const char* colour;
  const char* dash;
  const char* mark;  // circle, square, triangle, diamond
};
// Told apart by dash and mark as well as by colour; each stands at least 4.5:1 on white.
constexpr LineStyle kStyles[] = {{"#1f4fb4", "", "circle"},
                                 {"#a63c00", "8 4", "square"},
                                 {"#1e7a3a", "2 4", "triangle"},
                                 {"#5b2a86", "12 4 2 4", "diamond"}};

// The same run length has the same line on every chart; any other length the last.
const LineStyle& styleOf(int runSeconds) {
  return kStyles[runSeconds == 60 ? 0 : runSeconds == 120 ? 1 : runSeconds == 180 ? 2 : 3];
}

std::string markAt(const LineStyle& s, double x, double y) {
  const std::string fill = std::string(" fill=\"") + s.colour + "\"/>";
  const std::string m = s.mark;
  if (m == "circle") return "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"4.5\"" + fill;
  if (m == "square")
    return "<rect x=\"" + num(x - 4) + "\" y=\"" + num(y - 4) + "\" width=\"8\" height=\"8\"" +
           fill;
  if (m == "triangle")
    return "<path d=\"M" + num(x) + " " + num(y - 5.5) + "L" + num(x + 5.5) + " " + num(y + 4) +
           "H" + num(x - 5.5) + "Z\"" + fill;
  return "<path d=\"M" + num(x) + " " + num(y - 6) + "L" + num(x + 6) + " " + num(y) + "L" +
         num(x) + " " + num(y + 6) + "L" + num(x - 6) + " " + num(y) + "Z\"" + fill;
}

// A small sample of a line for the legend, hidden from screen readers (its words say it).
std::string sample(const char* colour, const char* dash, const char* mark, double width = 3) {
  std::string s =
      "<svg aria-hidden=\"true\" viewBox=\"0 0 36 14\" width=\"36\" height=\"14\"><line x1=\"1\" "
      "x2=\"35\" y1=\"7\" y2=\"7\" stroke=\"" +
      std::string(colour) + "\" stroke-width=\"" + num(width) + "\"" +
      (dash[0] ? " stroke-dasharray=\"" + std::string(dash) + "\"" : "") + "/>";
  if (mark[0]) s += markAt({colour, dash, mark}, 18, 7);
  return s + "</svg>";
}

// "1-minute runs", "45-second runs".
std::string runsOfLength(int seconds) {
  if (seconds > 0 && seconds % 60 == 0) return std::to_string(seconds / 60) + "-minute runs";
  return std::to_string(seconds) + "-second runs";
}

struct Point {
  double at = 0;  // seconds
  double wpm = 0, accuracy = 0;
  int64_t bucket = 0;
};

// The date ticks along the bottom: whole days, weeks from Mondays, or months, at most four.
std::vector<std::pair<int64_t, std::string>> dateTicks(int64_t from, int64_t to) {
  std::vector<std::pair<int64_t, std::string>> ticks;
  const double days = double(to - from) / 86400;
  for (int step : {1, 2, 7, 14}) {
    if (days / step > 4) continue;
    int64_t t = from;
    if (step >= 7) t = localDayStartAfter(t, (7 - localTime(t).weekday) % 7);  // a Monday
    for (; t <= to; t = localDayStartAfter(t, step)) ticks.emplace_back(t, localDayMonth(t));
    return ticks;
  }
  for (int months : {1, 2, 3, 6, 12, 24, 60, 120}) {
    if (days / (30.4 * months) > 4 && months < 120) continue;
    // Months counted from the year 0, so steps fall on January, April, July and so on; the
    // first tick is the first of a month on or after the first day.
    const LocalTime first = localTime(from);
    const int64_t month = int64_t(first.year) * 12 + first.month - 1 + (first.day == 1 ? 0 : 1);
    int64_t m = (month + months - 1) / months * months;
    for (;; m += months) {
      char date[16];
      std::snprintf(date, sizeof date, "%04d-%02d-01", int(m / 12), int(m % 12) + 1);
      const auto t = localDayStart(date);
      if (!t || *t > to) break;
      ticks.emplace_back(*t, localMonthYear(*t));
    }
    return ticks;
  }
  return ticks;
}

}  // namespace

std::string chartKey() {
  std::string key;
  for (const int seconds : {60, 120, 180}) {
    const LineStyle& s = styleOf(seconds);
    key += "<li>" + sample(s.colour, s.dash, s.mark) + runsOfLength(seconds) + "</li>";
  }
  return "<ul class=\"legend\">" + key + "<li>" + sample("#1b1d22", "10 5", "", 2) +
         "Target</li><li>" + sample("#3c4250", "1 5", "", 2.5) + "Straight-line trend</li>" +
         "<li><svg aria-hidden=\"true\" viewBox=\"0 0 36 14\" width=\"36\" height=\"14\"><rect "
         "width=\"36\" height=\"14\" fill=\"#e4e7ed\" stroke=\"#c9ced8\"/></svg>No run for a "
         "week or more</li></ul>";
}

Chart progressChart(const ChartInput& input, std::string_view title, std::string_view id) {
  Chart chart;
  const std::vector<DatedRun>& runs = input.runs;
  if (runs.empty()) return chart;
  const int64_t from = localDayStartAfter(runs.front().at, 0);
  const int64_t to = localDayStartAfter(runs.back().at, 1);
  const int64_t firstDay = localTime(from).dayNumber;
  const int64_t spanDays = std::max<int64_t>(1, localTime(to - 1).dayNumber - firstDay + 1);
  int bucketDays = kBucketDays[0];
  for (int b : kBucketDays) {
    bucketDays = b;
    if (spanDays / b <= kMostBuckets) break;
  }
  chart.point = bucketDays == 1    ? "a day's runs"
                : bucketDays == 7  ? "a week's runs"
                : bucketDays == 28 ? "four weeks' runs"
                : bucketDays == 91 ? "a quarter's runs"
                                   : "a year's runs";

  // A week or more with no run at all is a gap (longer for charts of longer steps, so a step
  // never straddles one).
  const int64_t gapDays = std::max(7, 2 * bucketDays);
  for (size_t i = 1; i < runs.size(); ++i) {
    const int64_t a = localTime(runs[i - 1].at).dayNumber, b = localTime(runs[i].at).dayNumber;
    if (b - a >= gapDays)
      chart.gaps.emplace_back(localDayStartAfter(runs[i - 1].at, 1),
                              localDayStartAfter(runs[i].at, 0));
  }

  // One line for each run length, each point the average of a step's runs.
  std::map<int, std::vector<Point>> lines;
  std::map<int, std::map<int64_t, std::vector<const DatedRun*>>> buckets;
  for (const DatedRun& d : runs) {
    const int64_t bucket = (localTime(d.at).dayNumber - firstDay) / bucketDays;
    buckets[d.run->runSeconds][bucket].push_back(&d);
  }
  double most = 10, lowest = 100;
  for (const auto& [seconds, steps] : buckets)
    for (const auto& [bucket, inStep] : steps) {
      Point p;
      p.bucket = bucket;
      for (const DatedRun* d : inStep) {
        p.at += double(d->at);
        p.wpm += d->run->wpm;
        p.accuracy += d->run->accuracy;
      }
      const double n = double(inStep.size());
      p.at /= n, p.wpm /= n, p.accuracy /= n;
      most = std::max(most, p.wpm);
      lowest = std::min(lowest, p.accuracy);
      lines[seconds].push_back(p);
    }
  if (input.target) {
    most = std::max(most, double(input.target->wpm));
    lowest = std::min(lowest, double(input.target->accuracy));
  }
  // Speed from 0, in quarters that fall on whole fives; accuracy from the tens below the lowest.
  const double speedScale = most <= 20 ? 20 : std::ceil(most / 20) * 20;
  const double accuracyFloor = std::clamp(std::floor(lowest / 10) * 10, 0.0, 90.0);

  auto xOf = [&](double at) {
    return kLeft + (kRight - kLeft) * (at - double(from)) / double(std::max<int64_t>(1, to - from));
  };
  auto ySpeed = [&](double v) {
    return kSpeedBottom - (kSpeedBottom - kSpeedTop) * std::clamp(v / speedScale, 0.0, 1.0);
  };
  auto yAccuracy = [&](double v) {
    return kAccuracyBottom - (kAccuracyBottom - kAccuracyTop) *
                                 std::clamp((v - accuracyFloor) / (100 - accuracyFloor), 0.0, 1.0);
  };

  std::string desc = "Speed in words per minute above, accuracy in percent below, of " +
                     plural(int64_t(runs.size()), "run", "runs") + " from " +
                     localDate(runs.front().at) + " to " + localDate(runs.back().at) +
                     "; one line for each run length, each point " + chart.point + ".";
  if (input.target)
    desc += " The target, " + std::to_string(input.target->wpm) + " words per minute at " +
            std::to_string(input.target->accuracy) + " percent, is drawn as a line.";
  std::string svg = svgOpen(id, "chart", kWidth, kHeight, title, desc);
  svg += "<rect width=\"" + num(kWidth) + "\" height=\"" + num(kHeight) + "\" fill=\"#ffffff\"/>";
  for (const auto& [a, b] : chart.gaps)
    for (auto [top, bottom] :
         {std::pair{kSpeedTop, kSpeedBottom}, std::pair{kAccuracyTop, kAccuracyBottom}})
      svg += "<rect x=\"" + num(xOf(double(a))) + "\" y=\"" + num(top) + "\" width=\"" +
             num(xOf(double(b)) - xOf(double(a))) + "\" height=\"" + num(bottom - top) +
             "\" fill=\"#e4e7ed\"/>";

  // Scales, grid and dates.
  auto gridLine = [&](double y) {
    return "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kRight) + "\" y1=\"" + num(y) +
           "\" y2=\"" + num(y) + "\" stroke=\"#c9ced8\" stroke-width=\"1\"/>";
  };
  svg += svgText(4, 18, "axis", "Words per minute");
  for (int step = 0; step <= 4; ++step) {
    const double v = speedScale * step / 4, y = ySpeed(v);
    svg += gridLine(y) + svgText(kLeft - 6, y + 5.5, "axis", std::to_string(std::lround(v)), "end");
  }
  svg += svgText(4, kAccuracyTitle, "axis", "Accuracy (percent)");
  for (int step = 0; step <= 2; ++step) {
    const double v = accuracyFloor + (100 - accuracyFloor) * step / 2, y = yAccuracy(v);
    svg += gridLine(y) + svgText(kLeft - 6, y + 5.5, "axis", std::to_string(std::lround(v)), "end");
  }
  for (const auto& [t, label] : dateTicks(from, to)) {
    const double x = xOf(double(t));
    svg += "<line x1=\"" + num(x) + "\" x2=\"" + num(x) + "\" y1=\"" + num(kAccuracyBottom) +
           "\" y2=\"" + num(kAccuracyBottom + 6) + "\" stroke=\"#3c4250\" stroke-width=\"1.5\"/>";
    // Kept inside the picture at either end.
    const char* anchor = x < kLeft + 30 ? "start" : x > kRight - 30 ? "end" : "middle";
    svg += svgText(std::string_view(anchor) == "start" ? std::max(x, 2.0) : x, kDateLine, "axis",
                   label, anchor);
  }

  // The lines, broken where a gap lies between two points.
  auto broken = [&](double a, double b) {
    return std::any_of(chart.gaps.begin(), chart.gaps.end(),
                       [&](const auto& g) { return a < double(g.first) && double(g.second) < b; });
  };
  std::string legend;
  for (const auto& [seconds, points] : lines) {
    const LineStyle& style = styleOf(seconds);
    for (const bool speed : {true, false}) {
      std::string path, marks;
      for (size_t i = 0; i < points.size(); ++i) {
        const double x = xOf(points[i].at);
        const double y = speed ? ySpeed(points[i].wpm) : yAccuracy(points[i].accuracy);
        const bool start = i == 0 || broken(points[i - 1].at, points[i].at);
        path += (start ? "M" : "L") + num(x) + " " + num(y);
        if (points.size() <= kMostMarked) marks += markAt(style, x, y);
      }
      svg += "<path fill=\"none\" stroke=\"" + std::string(style.colour) +
             "\" stroke-width=\"2.5\" stroke-linejoin=\"round\" stroke-linecap=\"round\"" +
             (style.dash[0] ? " stroke-dasharray=\"" + std::string(style.dash) + "\"" : "") +
             " d=\"" + path + "\"/>" + marks;
    }
    legend +=
        "<li>" + sample(style.colour, style.dash, style.mark) + runsOfLength(seconds) + "</li>";
  }

  // The fitted trend, where it shows a rise or a fall.
  bool trendDrawn = false;
  for (const bool speed : {true, false}) {
    const Trend* trend = speed ? &input.speed : &input.accuracy;
    if (trend->direction != Trend::Direction::kRising &&
        trend->direction != Trend::Direction::kFalling)
      continue;
    auto y = [&](double v) { return speed ? ySpeed(v) : yAccuracy(v); };
    svg += "<line x1=\"" + num(xOf(trend->firstDay * 86400)) + "\" x2=\"" +
           num(xOf(trend->lastDay * 86400)) + "\" y1=\"" + num(y(trend->from)) + "\" y2=\"" +
           num(y(trend->to)) +
           "\" stroke=\"#3c4250\" stroke-width=\"2\" stroke-dasharray=\"1 5\" "
           "stroke-linecap=\"round\"/>";
    trendDrawn = true;
  }

  // The target: a line in each panel, named at its right end.
  if (input.target) {
    for (const auto& [y, words] :
         {std::pair{ySpeed(input.target->wpm),
                    "Target " + std::to_string(input.target->wpm) + " wpm"},
          std::pair{yAccuracy(input.target->accuracy),
                    "Target " + std::to_string(input.target->accuracy) + "%"}}) {
      svg += "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kRight) + "\" y1=\"" + num(y) +
             "\" y2=\"" + num(y) +
             "\" stroke=\"#1b1d22\" stroke-width=\"2\" "
             "stroke-dasharray=\"10 5\"/>";
      svg += svgText(kRight - 4, y - 6, "goal", words, "end");
    }
    legend += "<li>" + sample("#1b1d22", "10 5", "", 2) + "Target</li>";
  }
  if (trendDrawn) legend += "<li>" + sample("#3c4250", "1 5", "", 2.5) + "Straight-line trend</li>";
  if (!chart.gaps.empty())
    legend +=
        "<li><svg aria-hidden=\"true\" viewBox=\"0 0 36 14\" width=\"36\" height=\"14\"><rect "
        "width=\"36\" height=\"14\" fill=\"#e4e7ed\" stroke=\"#c9ced8\"/></svg>No run for a week "
        "or more</li>";
  chart.svg = svg + "</svg>";
  chart.legend = "<ul class=\"legend\">" + legend + "</ul>";
  return chart;
}

}  // namespace tavrin::report
