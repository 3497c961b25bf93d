/*
 * Checks the device clock file and the clock-time validator. Each time is written through
 * DeviceRecord::WriteTimeFile, and the file's bytes must equal the expected text exactly, so the
 * line carries no line end. FormatTimeFileLine must give that same text. A table then pins which
 * dates and times IsValidClockTime accepts.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/DeviceRecord.h"
#include "device/TimeFile.h"
#include "tests/device/TestFiles.h"

namespace vantor {
namespace {

TEST(TimeFile, WritesOneLineWithoutLineEnd) {
  testing::TempDir dir;
  struct Case {
    ClockTime time;
    const char* text;
  } cases[] = {
      {{2014, 1, 1, 0, 0, 0}, "2014 01 01 00 00 00"},
      {{2013, 12, 18, 9, 5, 7}, "2013 12 18 09 05 07"},
  };
  for (const Case& c : cases) {
    // Every case writes the same file name, so each write must replace the earlier content for the
    // exact comparison below to hold.
    const std::string path = dir.File("TIME.TXT");
    const ClockTime& t = c.time;
    ASSERT_TRUE(
        DeviceRecord::WriteTimeFile(path, t.year, t.month, t.day, t.hour, t.minute, t.second));
    const std::vector<uint8_t> bytes = testing::ReadBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    EXPECT_EQ(FormatTimeFileLine(t), c.text);
  }
}

TEST(TimeFile, ValidClockTimes) {
  struct Case {
    ClockTime time;
    bool valid;
  } cases[] = {
      {{2014, 1, 1, 0, 0, 0}, true},    {{2024, 2, 29, 23, 59, 59}, true},
      {{2023, 2, 29, 12, 0, 0}, false}, {{2000, 2, 29, 12, 0, 0}, true},
      {{2100, 2, 29, 12, 0, 0}, false}, {{2014, 4, 31, 0, 0, 0}, false},
      {{2014, 13, 1, 0, 0, 0}, false},  {{2014, 0, 1, 0, 0, 0}, false},
      {{2014, 1, 0, 0, 0, 0}, false},   {{2014, 1, 1, 24, 0, 0}, false},
      {{2014, 1, 1, 0, 60, 0}, false},  {{2014, 1, 1, 0, 0, 60}, false},
      {{2014, 1, 1, -1, 0, 0}, false},  {{1979, 12, 31, 0, 0, 0}, false},
      {{1980, 1, 1, 0, 0, 0}, true},    {{2107, 12, 31, 23, 59, 59}, true},
      {{2108, 1, 1, 0, 0, 0}, false},
  };
  // The table fixes the accepted years to 1980 through 2107 and checks leap days: 2024 and 2000
  // accept February 29, while 2023 and 2100 do not.
  for (const Case& c : cases)
    EXPECT_EQ(IsValidClockTime(c.time), c.valid) << FormatTimeFileLine(c.time);
}

}  // namespace
}  // namespace vantor
