/*
 * Tests CTextData's two GPS lookups, its Clear, and the free function ToDecimalDegrees.
 * SeriesWithStamps builds each fixture and writes each fix's arrival index into its second field,
 * so a test can tell which element a lookup returned. The tests expect GPSAtSecond to index the
 * series by whole seconds and ignore the stamps. They expect GPSAfter to scan in arrival order for
 * the first stamp above the time, comparing unsigned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "telemetry/CTextData.h"
#include "telemetry/Degrees.h"

namespace vantor {
namespace {

CTextData SeriesWithStamps(std::initializer_list<int32_t> stamps) {
  CTextData data;
  int32_t second = 0;
  for (int32_t stamp : stamps) {
    CGPSData fix;
    fix.stamp = stamp;
    fix.second = second++;  // marks the arrival position
    data.AddGPS(fix);
  }
  return data;
}

TEST(CTextData, GPSAtSecondCountsPositions) {
  const CTextData data = SeriesWithStamps({0, 1000, 2000});
  struct Case {
    uint32_t ms;
    int32_t position;  // -1: none
  } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {2999, 2}, {3000, -1}, {0xFFFFFFFFu, -1}};
  for (const Case& c : cases) {
    const CGPSData* fix = data.GPSAtSecond(c.ms);
    if (c.position < 0) {
      EXPECT_EQ(fix, nullptr) << c.ms;
    } else {
      ASSERT_NE(fix, nullptr) << c.ms;
      EXPECT_EQ(fix->second, c.position) << c.ms;
    }
  }
  EXPECT_EQ(CTextData().GPSAtSecond(0), nullptr);
}

// With two fixes per second the position lookup runs ahead of the stamps.
TEST(CTextData, TwoFixesPerSecondShiftGPSAtSecond) {
  const CTextData data = SeriesWithStamps({0, 500, 1000, 1500, 2000});
  // 2000 ms selects index 2, whose stamp is 1000, and 4500 selects index 4 (stamp 2000); 5000
  // selects index 5, which does not exist.
  const CGPSData* fix = data.GPSAtSecond(2000);
  ASSERT_NE(fix, nullptr);
  EXPECT_EQ(fix->stamp, 1000);
  EXPECT_EQ(data.GPSAtSecond(4500)->stamp, 2000);
  EXPECT_EQ(data.GPSAtSecond(5000), nullptr);
}

TEST(CTextData, GPSAfterComparesStampsUnsigned) {
  // Arrival order, not sorted; a negative stamp reads as a huge unsigned one.
  const CTextData data = SeriesWithStamps({1000, 3000, 2000, -1});
  struct Case {
    uint32_t ms;
    int32_t position;
  } cases[] = {{0, 0},    {999, 0},         {1000, 1},        {2999, 1},
               {3000, 3}, {0xFFFFFFFEu, 3}, {0xFFFFFFFFu, -1}};
  // At 1000, stamp 1000 is not strictly greater, so position 1 (stamp 3000) is returned; at 3000,
  // stamps 3000 and 2000 are passed over and -1 (0xFFFFFFFF) matches; at 0xFFFFFFFF no stamp is
  // greater.
  for (const Case& c : cases) {
    const CGPSData* fix = data.GPSAfter(c.ms);
    if (c.position < 0) {
      EXPECT_EQ(fix, nullptr) << c.ms;
    } else {
      ASSERT_NE(fix, nullptr) << c.ms;
      EXPECT_EQ(fix->second, c.position) << c.ms;
    }
  }
}

TEST(CTextData, ClearEmptiesBothSeries) {
  CTextData data = SeriesWithStamps({0, 1000});
  data.AddGSensor(CGSensorData());
  data.Clear();
  EXPECT_TRUE(data.gpsSeries().empty());
  EXPECT_TRUE(data.gsensorSeries().empty());
  // After Clear, both lookups must return null instead of reading stale entries.
  EXPECT_EQ(data.GPSAtSecond(0), nullptr);
  EXPECT_EQ(data.GPSAfter(0), nullptr);
}

TEST(ToDecimalDegrees, KeepsTheHemisphere) {
  struct Case {
    double field;
    double degrees;
  } cases[] = {
      {3751.65, 37.0 + 51.65 / 60.0},  {-3751.65, -(37.0 + 51.65 / 60.0)},
      {14507.36, 145.0 + 7.36 / 60.0}, {-11744.8274, -(117.0 + 44.8274 / 60.0)},
      {59.99, 59.99 / 60.0},           {0.0, 0.0},
  };
  // The field is degrees times 100 plus minutes, so 3751.65 gives 37 + 51.65 / 60, about 37.8608,
  // with the sign applied to the whole result.
  for (const Case& c : cases)
    EXPECT_NEAR(ToDecimalDegrees(c.field), c.degrees, 1e-9) << c.field;
}

}  // namespace
}  // namespace vantor
