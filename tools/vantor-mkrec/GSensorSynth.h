#pragma once

#include <cstdint>
#include <vector>

#include "tools/vantor-mkrec/MotionSample.h"
#include "tools/vantor-mkrec/TelemetryCue.h"

namespace vantor {

// Scale of the synthetic sensor: 1 g is 64 counts, so ±2 g fills the ±128 range.
constexpr double kCountsPerG = 64.0;

// G-sensor cues "M" + x, y, z as two upper-case hex digits each, the byte
// being 128 − value (0x80 = 0). x is lateral (right positive), y longitudinal
// (forward positive), z up (about +1 g at rest). Samples sit in the middle of
// each 1/hz interval, so they never share a start with a GPS fix on a whole
// second. Road noise grows with speed; a hard braking shows as a deep y dip.
std::vector<TelemetryCue> SynthesizeGSensor(const std::vector<MotionSample>& motion,
                                            double duration_s, int hz, uint64_t seed);

// The cue text of one sample; values are clamped to -127..128.
std::string GSensorCueText(int x, int y, int z);

}  // namespace vantor
