#pragma once

#include <limits>
#include <memory>
#include <string>

#include "tools/vantor-mkrec/LibavHandles.h"
#include "tools/vantor-mkrec/MkrecOptions.h"
#include "tools/vantor-mkrec/VideoSynth.h"

namespace vantor {

// One encoded stream of a recording being written: makes its frames, encodes
// them and hands the packets to the muxer. The writer asks every track for
// the time of its next frame and feeds the earliest, so the file comes out
// interleaved in time order.
class EncodedTrack {
 public:
  virtual ~EncodedTrack() = default;

  // Seconds of the next frame to encode; infinity when every frame is in.
  virtual double NextTime() const = 0;
  virtual bool EncodeNext(std::string* error) = 0;

  // Drains the encoder after the last frame.
  bool Finish(std::string* error);

 protected:
  EncodedTrack(AVFormatContext* output, CodecContextPtr codec, AVStream* stream);

  // Sends `frame` (null to drain) and writes every packet the encoder returns.
  bool Send(const AVFrame* frame, std::string* error);

  AVFormatContext* output_;  // not owned
  CodecContextPtr codec_;
  AVStream* stream_;  // owned by output_
  PacketPtr packet_;
  int64_t offset_ = 0;  // added to every packet's times, in the encoder's units
};

// H.264 picture of one camera, drawn by VideoSynth. x264 at the "veryfast"
// preset without B-frames (so decode order is display order and no edit list
// shifts the times), a keyframe exactly every `gop` frames (no scene-cut
// keyframes), CRF 20 or the given bitrate.
class VideoTrack : public EncodedTrack {
 public:
  static std::unique_ptr<VideoTrack> Create(AVFormatContext* output, const CameraSpec& spec,
                                            int kbps, int gop, VideoSynth::Camera camera,
                                            double duration_s, std::string* error);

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
