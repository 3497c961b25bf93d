#pragma once

#include <memory>
#include <string>

#include "tools/vantor-mkrec/EncodedTrack.h"
#include "tools/vantor-mkrec/MkrecOptions.h"
#include "tools/vantor-mkrec/VideoSynth.h"

namespace vantor {

// How a camera's picture is encoded.
struct VideoEncoding {
  int kbps = 0;  // 0: constant quality (CRF 20)
  int gop = 30;
  int bframes = 0;
  bool detail = false;  // film grain over the scene (VideoSynth::SetDetail)
};

// H.264 picture of one camera, drawn by VideoSynth. x264 at the "veryfast"
// preset, by default without B-frames (so decode order is display order and
// no edit list shifts the times), a keyframe exactly every `gop` frames (no
// scene-cut keyframes), CRF 20 (which keeps the frame code's blocks clean) or
// the given bitrate.
class VideoTrack : public EncodedTrack {
 public:
  static std::unique_ptr<VideoTrack> Create(AVFormatContext* output, const CameraSpec& spec,
                                            const VideoEncoding& encoding,
                                            VideoSynth::Camera camera, double duration_s,
                                            std::string* error);

  double NextTime() const override;
  bool EncodeNext(std::string* error) override;
  int64_t FrameCount() const { return frame_count_; }
  void SetSceneOffset(double seconds) { synth_.SetSceneOffset(seconds); }

 private:
  VideoTrack(AVFormatContext* output, CodecContextPtr codec, AVStream* stream,
             const CameraSpec& spec, VideoSynth::Camera camera, int64_t frame_count);

  CameraSpec spec_;
  VideoSynth synth_;
  FramePtr frame_;
  int64_t frame_count_;
  int64_t next_ = 0;
};

}  // namespace vantor
