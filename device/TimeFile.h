// The time file: one line the dashcam reads from the card root to set its
// clock, "YYYY MM DD hh mm ss" in the card's code page, with no line end.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct ClockTime {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// The time file's text: "%d %02d %02d %02d %02d %02d" of the six fields.
std::string FormatTimeFileLine(const ClockTime& time);

// Whether the fields name a real moment the dashcam can keep: a calendar
// date with a year from 1980 to 2107 (the range of the card's FAT time
// stamps), hours 0-23, minutes and seconds 0-59.
bool IsValidClockTime(const ClockTime& time);

}  // namespace vantor
