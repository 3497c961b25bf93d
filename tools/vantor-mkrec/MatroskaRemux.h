#pragma once

#include <string>
#include <vector>

#include "tools/vantor-mkrec/TelemetryCue.h"

namespace vantor {

// libavformat's Matroska muxer writes two-camera files that make
// matroskademux seek the front camera to the wrong cluster; mkvmerge writes
// ones that seek right. So Matroska recordings are muxed by libavformat first
// and then remuxed by mkvmerge (which must be on PATH).
bool RemuxWithMkvmerge(const std::string& input, const std::string& output, std::string* error);

// Reads the remuxed file back and checks that its telemetry track is
// S_TEXT/UTF8 holding exactly `cues` (texts and starts), or that it has no
// text track when `cues` is null.
bool CheckMatroskaCues(const std::string& path, const std::vector<TelemetryCue>* cues,
                       std::string* error);

}  // namespace vantor
