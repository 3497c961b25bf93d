// CGPSData: one GPS fix of a recording's telemetry track, as the gauges and
// the map read it. Plain values, copied into CTextData's series.
#pragma once

#include <cstdint>

namespace vantor {

class CGPSData {
 public:
  CGPSData() = default;
  CGPSData(const CGPSData&) = default;
  CGPSData& operator=(const CGPSData&) = default;
  CGPSData(CGPSData&&) = default;
  CGPSData& operator=(CGPSData&&) = default;
  virtual ~CGPSData() = default;

  int32_t year = 0;    // two-digit year of the fix date
  int32_t month = 0;   // month of the fix date
  int32_t day = 0;     // day of the fix date
  int32_t hour = 0;    // UTC hour plus 9 (the dashcam's zone), not wrapped: 9 to 32
  int32_t minute = 0;  // minute of the fix time
  int32_t second = 0;  // whole seconds of the fix time
  int32_t valid = 0;   // 1 when the fix status was "A", else 0
  // ddmm.mmmm as a number (degrees * 100 + minutes), negative south of the equator.
  double latitude = 0.0;
  // dddmm.mmmm as a number, negative west of Greenwich.
  double longitude = 0.0;
  double speed = 0.0;   // km/h: knots * 1.852, rounded to single precision
  double course = 0.0;  // degrees over ground, rounded to single precision
  int32_t stamp = 0;    // milliseconds from the start of the recording
};

}  // namespace vantor
