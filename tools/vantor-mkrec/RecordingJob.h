#pragma once

#include <string>
#include <vector>

#include "tools/vantor-mkrec/MkrecOptions.h"
#include "tools/vantor-mkrec/TelemetryCue.h"

namespace vantor {

// Makes the recording `options` asks for: the telemetry cues (a generated
// drive, or the sentences of an NMEA log, plus G-sensor samples), the file
// under a hidden temporary name beside the output, for Matroska a remux
// through mkvmerge and a check that the text track survived, then the rename
// to the output name and the --cues-out list. On failure nothing is left
// behind under the output name and `error` says why.
bool MakeRecording(const MkrecOptions& options, std::string* error);

// The cues of the recording `options` describes (empty with --no-telemetry),
// ordered, each starting before the end of the recording. With an NMEA log
// and no duration given, the duration becomes the log's length.
bool BuildCues(MkrecOptions* options, std::vector<TelemetryCue>* cues, std::string* error);

}  // namespace vantor
