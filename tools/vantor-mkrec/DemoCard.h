#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Fills `dir` like a dashcam's memory card: the category folders NORMAL,
// EVENT, MANUAL and MOTION with a dozen short recordings between them (mostly
// MP4 with two cameras, two Matroska files, one PCM, one front-only parking
// recording without sound), named REC_<local date>_<local time>_<category
// letter> by the dashcam's clock (UTC+9, the GPS times inside match), and the
// settings file DASHCAM.CFG of model KTDV-001. A few MB in all.
bool MakeDemoCard(const std::string& dir, uint64_t seed, std::string* error);

}  // namespace vantor
