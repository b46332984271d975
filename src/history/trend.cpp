#include "history/trend.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tavrin::report {

Trend fitTrend(const std::vector<TrendSample>& samples, double smallestChange) {
  Trend trend;
  struct Level {
    double days = 0, value = 0;
    int n = 0;
  };
  std::map<int, Level> levels;
  for (const TrendSample& s : samples) {
    Level& l = levels[s.kind];
    l.days += s.days, l.value += s.value, ++l.n;
  }
  for (auto& [kind, l] : levels) l.days /= l.n, l.value /= l.n;

  // Least squares within each kind: the slope every kind shares.
  double sxx = 0, sxy = 0, meanDays = 0, meanValue = 0;
  size_t n = 0;
  double first = 0, last = 0;
  for (const TrendSample& s : samples) {
    const Level& l = levels[s.kind];
    if (l.n < 2) continue;  // a kind run once says nothing about change
    sxx += (s.days - l.days) * (s.days - l.days);
    sxy += (s.days - l.days) * (s.value - l.value);
    meanDays += s.days, meanValue += s.value;
    first = n == 0 ? s.days : std::min(first, s.days);
    last = n == 0 ? s.days : std::max(last, s.days);
    ++n;
  }
  size_t kinds = 0;
  for (const auto& [kind, l] : levels) kinds += l.n >= 2;
  if (n < 4 || sxx <= 0 || last - first < 0.5) return trend;
  meanDays /= double(n), meanValue /= double(n);
  const double slope = sxy / sxx;

  double residuals = 0;
  for (const TrendSample& s : samples) {
    const Level& l = levels[s.kind];
    if (l.n < 2) continue;
    const double r = s.value - l.value - slope * (s.days - l.days);
    residuals += r * r;
  }
  const double freedom = double(n) - double(kinds) - 1;
  const double standardError = freedom > 0 ? std::sqrt(residuals / freedom / sxx) : 0;

  trend.firstDay = first;
  trend.lastDay = last;
  trend.from = meanValue + slope * (first - meanDays);
  trend.to = meanValue + slope * (last - meanDays);
  const bool large = std::fabs(trend.to - trend.from) >= smallestChange;
  const bool supported = freedom > 0 && std::fabs(slope) >= 2 * standardError;
  if (!large || !supported)
    trend.direction = Trend::Direction::kSteady;
  else
    trend.direction = slope > 0 ? Trend::Direction::kRising : Trend::Direction::kFalling;
  return trend;
}

}  // namespace tavrin::report
