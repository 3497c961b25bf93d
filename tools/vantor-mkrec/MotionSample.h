#pragma once

#include <cstdint>
#include <vector>

namespace vantor {

// The car's state at one moment of a drive: what the GPS reports and what the
// G-sensor feels. Accelerations are in m/s²: longitudinal positive when speeding
// up, lateral positive when turning right.
struct MotionSample {
  int64_t ms = 0;
  double speed_mps = 0;
  double heading_deg = 0;
  double latitude = 0;
  double longitude = 0;
  double longitudinal = 0;
  double lateral = 0;
};

// The sample in force at `ms` (the last one at or before it; the first one
// before the start). `motion` must be sorted by time and not empty.
const MotionSample& MotionAt(const std::vector<MotionSample>& motion, int64_t ms);

}  // namespace vantor
