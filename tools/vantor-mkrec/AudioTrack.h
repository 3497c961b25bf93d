#pragma once

#include <memory>
#include <string>

#include "tools/vantor-mkrec/EncodedTrack.h"
#include "tools/vantor-mkrec/MkrecOptions.h"

namespace vantor {

// A quiet 440 Hz tone with a short higher blip on every whole second, mono
// 48 kHz, as AAC (libavcodec's own encoder) or 16-bit little-endian PCM.
class AudioTrack : public EncodedTrack {
 public:
  static std::unique_ptr<AudioTrack> Create(AVFormatContext* output, AudioKind kind,
                                            double duration_s, std::string* error);

  double NextTime() const override;
  bool EncodeNext(std::string* error) override;

 private:
  AudioTrack(AVFormatContext* output, CodecContextPtr codec, AVStream* stream,
             int64_t total_samples, int frame_samples);

  FramePtr frame_;
  int64_t total_samples_;
  int frame_samples_;
  int64_t next_sample_ = 0;
};

}  // namespace vantor
