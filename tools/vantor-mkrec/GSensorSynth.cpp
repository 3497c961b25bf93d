#include "tools/vantor-mkrec/GSensorSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/vantor-mkrec/SeededRandom.h"

namespace vantor {
namespace {

constexpr double kGravity = 9.80665;

int Counts(double metres_per_s2) {
  return static_cast<int>(std::lround(metres_per_s2 / kGravity * kCountsPerG));
}

}  // namespace

std::string GSensorCueText(int x, int y, int z) {
  auto byte = [](int value) { return static_cast<unsigned>(128 - std::clamp(value, -127, 128)); };
  char text[8];
  std::snprintf(text, sizeof text, "M%02X%02X%02X", byte(x), byte(y), byte(z));
  return text;
}

std::vector<TelemetryCue> SynthesizeGSensor(const std::vector<MotionSample>& motion,
                                            double duration_s, int hz, uint64_t seed) {
  std::vector<TelemetryCue> cues;
  if (motion.empty() || hz <= 0) {
    return cues;
  }
  // A separate stream of numbers from the route's, so that changing the
  // sensor rate does not move the car.
  SeededRandom random(seed ^ 0x5EED5EED5EEDULL);
  const auto end_ms = static_cast<int64_t>(std::llround(duration_s * 1000));
  for (int64_t i = 0;; ++i) {
    const int64_t ms = (2 * i + 1) * 1000 / (2 * hz);
    if (ms >= end_ms) {
      break;
    }
    const MotionSample& car = MotionAt(motion, ms);
    const double vibration = 0.6 + std::min(car.speed_mps, 25.0) * 0.08;  // counts
    // Braking pitches the car forward: the z axis dips a little with it.
    const double pitch = car.longitudinal < 0 ? car.longitudinal * 0.15 : 0.0;
    const int x = Counts(car.lateral) + static_cast<int>(std::lround(random.Normal(vibration)));
    const int y =
        Counts(car.longitudinal) + static_cast<int>(std::lround(random.Normal(vibration)));
    const int z = static_cast<int>(kCountsPerG) + Counts(pitch) +
                  static_cast<int>(std::lround(random.Normal(vibration * 1.5)));
    cues.push_back({ms, GSensorCueText(x, y, z)});
  }
  return cues;
}

}  // namespace vantor
