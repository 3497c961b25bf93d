#pragma once
// One converted picture on its way to a video surface: 32 bits per pixel in
// Cairo's RGB24 layout (B, G, R, unused in memory), top-down. The frame keeps
// the decoder's buffer mapped for as long as it lives; it is immutable and
// shared between the streaming thread and the UI thread.
#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vantor {

class VideoFrame {
 public:
  // Maps the sample's buffer; null when the sample has no usable video caps
  // or buffer.
  static std::shared_ptr<const VideoFrame> FromSample(GstSample* sample);
  ~VideoFrame();
  VideoFrame(const VideoFrame&) = delete;
  VideoFrame& operator=(const VideoFrame&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  const uint8_t* data() const { return data_; }
  // Presentation time of the picture in stream time (ns); -1 when unknown.
  int64_t stream_time_ns() const { return stream_time_ns_; }

 private:
  VideoFrame() = default;
  GstBuffer* buffer_ = nullptr;
  GstMapInfo map_{};
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  const uint8_t* data_ = nullptr;
  int64_t stream_time_ns_ = -1;
};

// A picture copied out of the graph: native size, top-down, 4 bytes per pixel
// (B, G, R, unused), rows of width * 4 bytes.
struct CapturedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

}  // namespace vantor
