#pragma once

#include <string>
#include <vector>

#include "tools/vantor-mkrec/MkrecOptions.h"
#include "tools/vantor-mkrec/TelemetryCue.h"

namespace vantor {

// Writes one recording with libavformat: the front camera, the rear camera if
// any, the sound if any and, when `cues` is given, the telemetry text track,
// in that stream order. `format` is the libavformat muxer: "mp4", "mov" (MP4
// cannot carry PCM in this libavformat, QuickTime can, as "sowt") or
// "matroska". The text track is "tx3g" timed text in mp4/mov (each sample a
// 16-bit big-endian length and the UTF-8 text) and S_TEXT/UTF8 in Matroska;
// every cue lasts until the next one starts and the last one until the end,
// so the muxer fills no gaps with empty samples. Cues must be ordered with
// distinct starts (OrderCues) and the first should start at 0 for that reason.
class RecordingWriter {
 public:
  RecordingWriter(const MkrecOptions& options, const std::vector<TelemetryCue>* cues)
      : options_(options), cues_(cues) {}

  bool Write(const std::string& path, const std::string& format, std::string* error);

 private:
  const MkrecOptions& options_;
  const std::vector<TelemetryCue>* cues_;  // null: no text track
};

}  // namespace vantor
