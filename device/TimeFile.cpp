/*
 * Formats a six-field clock time as the dashcam's one-line time file, and checks that the fields
 * name a real moment in the supported year range.
 */
#include "device/TimeFile.h"

#include <cstdio>

namespace vantor {
namespace {

bool IsLeapYear(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs a month of 1-12; IsValidClockTime checks the month before calling this.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string FormatTimeFileLine(const ClockTime& t) {
  char line[80];
  // Six int32 fields of at most 11 characters each, plus five spaces, make 71 characters, so the
  // line always fits the buffer.
  const int n = std::snprintf(line, sizeof line, "%d %02d %02d %02d %02d %02d", t.year, t.month,
                              t.day, t.hour, t.minute, t.second);
  return n > 0 ? std::string(line, static_cast<size_t>(n)) : std::string();
}

bool IsValidClockTime(const ClockTime& t) {
  if (t.year < 1980 || t.year > 2107 || t.month < 1 || t.month > 12)
    return false;
  if (t.day < 1 || t.day > DaysInMonth(t.year, t.month))
    return false;
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

}  // namespace vantor
