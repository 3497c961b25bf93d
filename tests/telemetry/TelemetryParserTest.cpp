#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "telemetry/TelemetryParser.h"

namespace vantor {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

constexpr char kWorkedExample[] = "GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E";

TEST(ParseGPSLine, WorkedExample) {
  CGPSData fix;
  ASSERT_TRUE(ParseGPSLine(fix, 5000, kWorkedExample));
  EXPECT_EQ(fix.hour, 17);
  EXPECT_EQ(fix.minute, 18);
  EXPECT_EQ(fix.second, 36);
  EXPECT_EQ(fix.valid, 1);
  EXPECT_DOUBLE_EQ(fix.latitude, -3751.65);
  EXPECT_DOUBLE_EQ(fix.longitude, 14507.36);
  EXPECT_EQ(fix.speed, 0.0);
  EXPECT_EQ(fix.course, 360.0);
  EXPECT_EQ(fix.day, 13);
  EXPECT_EQ(fix.month, 9);
  EXPECT_EQ(fix.year, 98);
  EXPECT_EQ(fix.stamp, 5000);
}

TEST(ParseGPSLine, FieldCases) {
  struct Case {
    const char* line;
    int32_t hour, minute, second, valid;
    double latitude, longitude, speed, course;
    int32_t day, month, year;
  } cases[] = {
      // Status other than "A" is stored as invalid.
      {"GPRMC,081836,V,3751.65,N,14507.36,E,0,0,130998", 17, 18, 36, 0, 3751.65, 14507.36, 0, 0, 13,
       9, 98},
      // The zone offset is not wrapped past midnight.
      {"GPRMC,231500,A,1,N,1,E,0,0,010100", 32, 15, 0, 1, 1, 1, 0, 0, 1, 1, 0},
      // An empty hemisphere negates like "S"/"W".
      {"GPRMC,000000,A,4829.0005,,00022.0015,,0,0,220899", 9, 0, 0, 1, -4829.0005, -22.0015, 0, 0,
       22, 8, 99},
      {"GPRMC,000000,A,4829.0005,S,00022.0015,W,0,0,220899", 9, 0, 0, 1, -4829.0005, -22.0015, 0, 0,
       22, 8, 99},
      // 1 knot is 1.852 km/h, kept at single precision; so is the course.
      {"GPRMC,120000.50,A,0,N,0,E,1.0,212.28,311299", 21, 0, 0, 1, 0, 0, 1.8519999980926514,
       static_cast<double>(212.28f), 31, 12, 99},
      // Leading commas are skipped before the tag.
      {",,,GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998", 17, 18, 36, 1, -3751.65,
       14507.36, 0, 360, 13, 9, 98},
      // Short time and date tokens: missing characters are absent, a
      // non-digit pair reads 0.
      {"GPRMC,0818,A,0,N,0,E,0,0,2208-1", 17, 18, 0, 1, 0, 0, 0, 0, 22, 8, 0},
      // Unreadable numbers read as 0 (no nan/inf/hex).
      {"GPRMC,x1y2z3,A,nan,N,inf,E,0x10,abc,ab0102", 9, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2},
      // A speed that does not fit single precision reads as 0.
      {"GPRMC,000000,A,0,N,0,E,1e300,-5.5,010101", 9, 0, 0, 1, 0, 0, 0, -5.5, 1, 1, 1},
  };
  for (const Case& c : cases) {
    CGPSData fix;
    ASSERT_TRUE(ParseGPSLine(fix, 7, c.line)) << c.line;
    EXPECT_EQ(fix.hour, c.hour) << c.line;
    EXPECT_EQ(fix.minute, c.minute) << c.line;
    EXPECT_EQ(fix.second, c.second) << c.line;
    EXPECT_EQ(fix.valid, c.valid) << c.line;
    EXPECT_DOUBLE_EQ(fix.latitude, c.latitude) << c.line;
    EXPECT_DOUBLE_EQ(fix.longitude, c.longitude) << c.line;
    EXPECT_EQ(fix.speed, c.speed) << c.line;
    EXPECT_EQ(fix.course, c.course) << c.line;
    EXPECT_EQ(fix.day, c.day) << c.line;
    EXPECT_EQ(fix.month, c.month) << c.line;
    EXPECT_EQ(fix.year, c.year) << c.line;
  }
}

TEST(ParseGPSLine, HemisphereSign) {
  struct Case {
    const char* hemisphere;
    bool negative;
  } cases[] = {{"N", false}, {"S", true}, {"", true}, {"n", true}};
  for (const Case& c : cases) {
    const std::string line =
        std::string("GPRMC,000000,A,3751.65,") + c.hemisphere + ",0,E,0,0,010101";
    CGPSData fix;
    ASSERT_TRUE(ParseGPSLine(fix, 0, line));
    EXPECT_EQ(fix.latitude, c.negative ? -3751.65 : 3751.65) << line;
  }
}

// A line that ends before the date returns false; what was read stays and
// the rest keeps the record's values.
TEST(ParseGPSLine, ShortLinesStopBeforeTheDate) {
  using namespace std::literals;
  struct Case {
    std::string_view line;
    int32_t hour;
    int32_t valid;
    double latitude;
    double longitude;
  } cases[] = {
      {"GPRMC"sv, 0, 0, 0, 0},
      {"GPRMC,081836"sv, 17, 0, 0, 0},
      {"GPRMC,081836,A,3751.65"sv, 17, 1, 3751.65, 0},
      {"GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0"sv, 17, 1, -3751.65, 14507.36},
      // Ends at the first zero byte.
      {"GPRMC,081836,A,3751.65,S\0,14507.36,E,0,0,130998"sv, 17, 1, -3751.65, 0},
  };
  for (const Case& c : cases) {
    CGPSData fix;
    EXPECT_FALSE(ParseGPSLine(fix, 42, c.line)) << c.line;
    EXPECT_EQ(fix.stamp, 42);
    EXPECT_EQ(fix.hour, c.hour) << c.line;
    EXPECT_EQ(fix.valid, c.valid) << c.line;
    EXPECT_EQ(fix.latitude, c.latitude) << c.line;
    EXPECT_EQ(fix.longitude, c.longitude) << c.line;
    EXPECT_EQ(fix.day, 0) << c.line;
  }
}

// Only the first 1023 characters of a record are the line.
TEST(ParseGPSLine, UsesAtMost1023Characters) {
  const std::string tail = ",081836,A,3751.65,S,14507.36,E,000.0,360.0,130998";
  const std::string record = "G" + std::string(1024 - 1 - tail.size(), 'X') + tail;
  ASSERT_EQ(record.size(), 1024u);
  CGPSData fix;
  ASSERT_TRUE(ParseGPSLine(fix, 0, record));
  EXPECT_EQ(fix.month, 9);
  EXPECT_EQ(fix.year, 9);  // "13099": the final "8" is past the limit
}

TEST(ParseTextRecord, GSensorSamples) {
  struct Case {
    std::vector<uint8_t> record;
    int32_t x, y, z;
  } cases[] = {
      {{'M', 0x80, 0x7F, 0x90}, 0, 1, -16},
      {{'M', 0x00, 0xFF, 0x80}, 128, -127, 0},
      // Missing bytes of a short record read as the zero-filled buffer.
      {{'M', 0x80}, 0, 128, 128},
      {{'M'}, 128, 128, 128},
      // Trailing bytes are ignored.
      {{'M', 0x81, 0x7E, 0x80, 'G', 0x00}, -1, 2, 0},
  };
  for (const Case& c : cases) {
    CTextData data;
    EXPECT_EQ(ParseTextRecord(c.record, 1200, data), 0);
    ASSERT_EQ(data.gsensorSeries().size(), 1u);
    EXPECT_TRUE(data.gpsSeries().empty());
    const CGSensorData& s = data.gsensorSeries().front();
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.z, c.z);
    EXPECT_EQ(s.stamp, 1200);
  }
}

TEST(ParseTextRecord, GPSRecordsAreAppendedEvenWhenShort) {
  CTextData data;
  ParseTextRecord(Bytes(kWorkedExample), 5000, data);
  ParseTextRecord(Bytes("GPRMC,081836,A"), 6000, data);
  ParseTextRecord(Bytes("G"), 7000, data);
  ASSERT_EQ(data.gpsSeries().size(), 3u);
  EXPECT_TRUE(data.gsensorSeries().empty());
  auto it = data.gpsSeries().begin();
  EXPECT_EQ(it->day, 13);
  ++it;
  // Fields the short line did not reach stay as in a fresh record.
  EXPECT_EQ(it->hour, 17);
  EXPECT_EQ(it->valid, 1);
  EXPECT_EQ(it->latitude, 0.0);
  EXPECT_EQ(it->day, 0);
  EXPECT_EQ(it->stamp, 6000);
  ++it;
  EXPECT_EQ(it->hour, 0);
  EXPECT_EQ(it->stamp, 7000);
}

TEST(ParseTextRecord, OtherKindsAreIgnored) {
  const std::vector<uint8_t> records[] = {
      {},
      Bytes("$GPRMC,081836,A"),
      Bytes("m\x80\x80\x80"),
      Bytes("gprmc"),
      {0x00, 'M', 1, 2, 3},
      {0xFF},
  };
  CTextData data;
  ParseTextRecord(Bytes("M\x80\x80\x80"), 1, data);
  ParseTextRecord(Bytes(kWorkedExample), 2, data);
  for (const auto& record : records)
    EXPECT_EQ(ParseTextRecord(record, 3, data), 0);
  EXPECT_EQ(data.gsensorSeries().size(), 1u);
  EXPECT_EQ(data.gpsSeries().size(), 1u);
}

// Every RMC sentence of a real receiver capture, fed as the dashcam's "G"
// records (without the leading "$").
TEST(ParseTextRecord, RealReceiverCapture) {
  std::ifstream in(VANTOR_SHARED_DATA_DIR "/nmea/bt-q818.log");
  ASSERT_TRUE(in) << "missing NMEA capture";
  CTextData data;
  size_t rmcLines = 0;
  int32_t stamp = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.rfind("$GPRMC", 0) != 0)
      continue;
    ++rmcLines;
    ParseTextRecord(Bytes(std::string_view(line).substr(1)), stamp, data);
    stamp += 1000;
  }
  ASSERT_GT(rmcLines, 0u);
  ASSERT_EQ(data.gpsSeries().size(), rmcLines);
  // $GPRMC,145243.000,A,3401.9764,N,11744.8274,W,0.00,119.27,030610,,,D*70
  const CGPSData& first = data.gpsSeries().front();
  EXPECT_EQ(first.hour, 23);
  EXPECT_EQ(first.minute, 52);
  EXPECT_EQ(first.second, 43);
  EXPECT_EQ(first.valid, 1);
  EXPECT_DOUBLE_EQ(first.latitude, 3401.9764);
  EXPECT_DOUBLE_EQ(first.longitude, -11744.8274);
  EXPECT_EQ(first.course, static_cast<double>(119.27f));
  EXPECT_EQ(first.day, 3);
  EXPECT_EQ(first.month, 6);
  EXPECT_EQ(first.year, 10);
  for (const CGPSData& fix : data.gpsSeries()) {
    EXPECT_GE(fix.hour, 9);
    EXPECT_LE(fix.hour, 32);
    EXPECT_TRUE(std::isfinite(fix.latitude) && std::isfinite(fix.longitude));
  }
}

}  // namespace
}  // namespace vantor
