#pragma once

#include <cstdint>
#include <vector>

#include "tools/vantor-mkrec/MotionSample.h"
#include "tools/vantor-mkrec/TelemetryCue.h"

namespace vantor {

struct DriveSettings {
  double duration_s = 10;
  int gps_hz = 1;
  uint64_t seed = 1;
  int64_t start_utc = 0;  // seconds since 1970
  // A parked car watching in motion mode: it stands with a steady fix and is
  // knocked (a short shake) at 40% of the recording.
  bool parked = false;
};

// A plausible drive through a city: standing, accelerating, cruising, a turn,
// a hard braking, standing again, another turn. Short recordings get the same
// story compressed into their length (one cycle lasts at most a minute, longer
// recordings repeat it with other numbers). A few seconds without a fix (a
// tunnel) sit at 40% of driving recordings of 5 s and more.
class RouteGenerator {
 public:
  explicit RouteGenerator(const DriveSettings& settings);

  // The car's state every 10 ms from 0 to the end.
  const std::vector<MotionSample>& Motion() const { return motion_; }

  // The receiver's output: one RMC per fix at `gps_hz`, each followed by a
  // GGA, and every fifth second by a pair of GSV sentences, all with checksums.
  std::vector<TelemetryCue> GpsCues() const;

  // The stretch without a fix, in ms from the start ([begin, end); empty when none).
  int64_t NoFixBegin() const { return no_fix_begin_ms_; }
  int64_t NoFixEnd() const { return no_fix_end_ms_; }

 private:
  void Simulate();
  void Park(MotionSample* car);
  std::vector<TelemetryCue> FixCues(int64_t ms, double utc_seconds, int index) const;

  DriveSettings settings_;
  std::vector<MotionSample> motion_;
  int64_t no_fix_begin_ms_ = 0;
  int64_t no_fix_end_ms_ = 0;
};

}  // namespace vantor
