#include "history/report_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace tavrin::report {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The whole number at text[from, from + n), or -1.
int digits(std::string_view text, size_t from, size_t n) {
  if (from + n > text.size()) return -1;
  int v = 0;
  for (size_t i = from; i < from + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

bool validDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(m == 2 && d == 29 && !leap);
}

}  // namespace

std::optional<int64_t> parseUtc(std::string_view iso) {
  if (iso.size() < 16 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':')
    return std::nullopt;
  const int y = digits(iso, 0, 4), mo = digits(iso, 5, 2), d = digits(iso, 8, 2);
  const int h = digits(iso, 11, 2), mi = digits(iso, 14, 2);
  int s = 0;
  size_t rest = 16;
  if (iso.size() >= 19 && iso[16] == ':') {
    s = digits(iso, 17, 2);
    rest = 19;
  }
  if (!validDate(y, mo, d) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
    return std::nullopt;
  // Fractions of a second and the Z are allowed; any other offset is not what the tutor writes.
  if (rest < iso.size() && iso[rest] == '.')
    while (++rest < iso.size() && std::isdigit(static_cast<unsigned char>(iso[rest]))) {
    }
  if (rest < iso.size() && iso.substr(rest) != "Z") return std::nullopt;
  return daysFromCivil(y, mo, d) * 86400 + int64_t{h} * 3600 + int64_t{mi} * 60 + s;
}

LocalTime localTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  LocalTime out;
  if (!localtime_r(&t, &tm)) return out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.weekday = (tm.tm_wday + 6) % 7;
  out.dayNumber = daysFromCivil(out.year, out.month, out.day);
  out.utcOffsetMinutes = int(tm.tm_gmtoff / 60);
  out.zone = tm.tm_zone ? tm.tm_zone : "";
  return out;
}

namespace {

// The first second of a local date, by days since 1970: its noon is on that date whatever the
// clocks do (no zone is more than 14 hours from UTC), and the midnight before it is found in
// steps of a quarter of an hour (some zones change their clocks at midnight).
int64_t startOfDay(int64_t dayNumber) {
  int64_t t = dayNumber * 86400 + int64_t{12} * 3600;
  t -= int64_t(localTime(t).utcOffsetMinutes) * 60;
  const LocalTime noon = localTime(t);
  t -= int64_t{noon.hour} * 3600 + int64_t{noon.minute} * 60 + ((t % 60) + 60) % 60;
  while (localTime(t - 900).dayNumber == dayNumber) t -= 900;
  while (localTime(t).dayNumber < dayNumber) t += 900;
  return t;
}

}  // namespace

std::string localDate(int64_t seconds) {
  const LocalTime t = localTime(seconds);
  return std::to_string(t.day) + " " + kMonths[t.month - 1] + " " + std::to_string(t.year);
}

std::string localDateTime(int64_t seconds) {
  const LocalTime t = localTime(seconds);
  char hm[8];
  std::snprintf(hm, sizeof hm, "%02d:%02d", t.hour, t.minute);
  return std::to_string(t.day) + " " + kMonths[t.month - 1] + " " + std::to_string(t.year) + " " +
         hm;
}

std::string localDayMonth(int64_t seconds) {
  const LocalTime t = localTime(seconds);
  return std::to_string(t.day) + " " + kMonths[t.month - 1];
}

std::string localMonthYear(int64_t seconds) {
  const LocalTime t = localTime(seconds);
  return std::string(kMonths[t.month - 1]) + " " + std::to_string(t.year);
}

std::optional<int64_t> localDayStart(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const int y = digits(date, 0, 4), m = digits(date, 5, 2), d = digits(date, 8, 2);
  if (!validDate(y, m, d)) return std::nullopt;
  return startOfDay(daysFromCivil(y, m, d));
}

int64_t localDayStartAfter(int64_t seconds, int days) {
  return startOfDay(localTime(seconds).dayNumber + days);
}

std::string zoneName(const LocalTime& t) {
  const int off = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
  char buf[16];
  std::snprintf(buf, sizeof buf, "UTC%c%02d:%02d", t.utcOffsetMinutes < 0 ? '-' : '+', off / 60,
                off % 60);
  return t.zone.empty() ? std::string(buf) : t.zone + ", " + buf;
}

}  // namespace tavrin::report
