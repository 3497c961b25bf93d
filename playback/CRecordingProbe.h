#pragma once
// What a recording holds, learned from its container headers with libavformat
// (no packet is decoded): the container kind, the duration and the streams in
// file order. The parse filter builds its output pads from this.
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

struct ProbedStream {
  enum class Kind { Video, Audio, Text, Other };
  Kind kind = Kind::Other;
  std::string codec;  // libavcodec's short name: "h264", "aac", "pcm_s16le", "mov_text" ...
  bool pcm = false;   // uncompressed audio
  int width = 0;
  int height = 0;
  double fps = 0.0;         // 0 when the container does not say
  int64_t duration_ms = 0;  // 0 when the container does not say
  int sample_rate = 0;
  int channels = 0;
};

struct RecordingInfo {
  std::string container;  // "mp4" or "matroska"
  int64_t duration_ms = 0;
  std::vector<ProbedStream> streams;

  int CountOf(ProbedStream::Kind kind) const;
};

class CRecordingProbe {
 public:
  // Fills `info` from the headers of `path`. False when the file cannot be
  // opened, is neither MP4 nor Matroska, or holds no stream at all.
  static bool Probe(const std::string& path, RecordingInfo& info);
};

}  // namespace vantor
