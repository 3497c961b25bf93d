#pragma once
// One picture on its way to a video surface: 32 bits per pixel in Cairo's
// RGB24 layout (B, G, R, unused in memory), top-down, rows of `stride` bytes.
// Immutable once made; shared between the streaming thread that made it and
// the UI thread that shows it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantor {

class VideoFrame {
 public:
  // `release` (optional) gets the pixel memory back when the frame ends, so
  // a renderer can reuse it for the next picture.
  VideoFrame(int width, int height, int stride, std::vector<uint8_t> pixels, int64_t stream_time_ns,
             std::function<void(std::vector<uint8_t>&&)> release = nullptr);
  ~VideoFrame();
  VideoFrame(const VideoFrame&) = delete;
  VideoFrame& operator=(const VideoFrame&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  const uint8_t* data() const { return pixels_.data(); }
  // Presentation time of the picture in stream time (ns); -1 when unknown.
  int64_t stream_time_ns() const { return stream_time_ns_; }

 private:
  int width_;
  int height_;
  int stride_;
  std::vector<uint8_t> pixels_;
  int64_t stream_time_ns_;
  std::function<void(std::vector<uint8_t>&&)> release_;
};

// A picture copied out of the graph: native size, top-down, 4 bytes per pixel
// (B, G, R, unused), rows of width * 4 bytes.
struct CapturedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

}  // namespace vantor
