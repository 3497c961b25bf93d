#pragma once
// Reads the telemetry text track of a recording with libavformat alone, every
// other stream discarded, so only the text samples' bytes are read (MP4 sample
// tables let the demuxer jump from cue to cue). No GStreamer involved.
#include <string>
#include <vector>

#include "playback/TextRecordFormat.h"

namespace vantor {

class CTextTrackReader {
 public:
  // Reads every cue of the first text track of `path`, turns each into its
  // record (NormalizeCue) and returns them sorted by stamp (stable). A file
  // without a text track gives no records. Reading stops at the first read
  // error, keeping what came before. False only when the file cannot be opened
  // as a container at all.
  static bool ReadAll(const std::string& path, std::vector<TextRecord>& records);
};

}  // namespace vantor
