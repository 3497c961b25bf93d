#pragma once

#include <limits>
#include <memory>
#include <string>

#include "tools/vantor-mkrec/LibavHandles.h"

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

  // A stream of `output` described by the opened encoder `codec`; null with
  // `error` set on failure.
  static AVStream* NewStream(AVFormatContext* output, AVCodecContext* codec, std::string* error);

  // Sends `frame` (null to drain) and writes every packet the encoder returns.
  bool Send(const AVFrame* frame, std::string* error);

  AVFormatContext* output_;  // not owned
  CodecContextPtr codec_;
  AVStream* stream_;  // owned by output_
  PacketPtr packet_;
  int64_t offset_ = 0;  // added to every packet's times, in the encoder's units
};

}  // namespace vantor
