#pragma once
// Times in the teacher's report: the history keeps UTC, the teacher reads the local time of the
// machine making the report (its time zone, TZ or /etc/localtime, as every program's clock).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::report {

// Seconds since 1970 of "2026-01-05T09:15:00Z" (seconds and the Z may be left out); nothing
// when the text is not such a time.
std::optional<int64_t> parseUtc(std::string_view iso);

// A moment as the machine's clock shows it.
struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0;
  int weekday = 0;    // 0 Monday .. 6 Sunday
  int64_t dayNumber;  // days since 1 January 1970 of the local date
  int utcOffsetMinutes = 0;
  std::string zone;  // "GMT", "CET", "AEDT"
};
LocalTime localTime(int64_t seconds);

// "5 Jan 2026", "5 Jan 2026 09:15", "5 Jan" (in the machine's time zone).
std::string localDate(int64_t seconds);
std::string localDateTime(int64_t seconds);
std::string localDayMonth(int64_t seconds);
// "Jan 2026".
std::string localMonthYear(int64_t seconds);

// The first second of a local date such as "2026-02-13" (its midnight, or its first moment when
// the clocks change then); nothing when the text is not a date of that shape.
std::optional<int64_t> localDayStart(std::string_view date);
// The first second of the local day `days` after the one holding `seconds`.
int64_t localDayStartAfter(int64_t seconds, int days);

// "GMT, UTC+00:00".
std::string zoneName(const LocalTime& t);

}  // namespace tavrin::report
