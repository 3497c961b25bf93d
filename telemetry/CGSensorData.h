// CGSensorData: one three-axis G-sensor sample of a recording's telemetry
// track, in the dashcam's raw counts (full scale +-128).
#pragma once

#include <cstdint>

namespace vantor {

class CGSensorData {
 public:
  CGSensorData() = default;
  CGSensorData(const CGSensorData&) = default;
  CGSensorData& operator=(const CGSensorData&) = default;
  CGSensorData(CGSensorData&&) = default;
  CGSensorData& operator=(CGSensorData&&) = default;
  virtual ~CGSensorData() = default;

  int32_t x = 0;      // -127 to 128
  int32_t y = 0;      // -127 to 128
  int32_t z = 0;      // -127 to 128
  int32_t stamp = 0;  // milliseconds from the start of the recording
};

}  // namespace vantor
