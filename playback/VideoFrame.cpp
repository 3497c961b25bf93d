/*
 * Builds a frame that owns its pixels and, when destroyed, hands the pixel vector to the optional
 * release callback instead of just dropping it.
 */
#include "playback/VideoFrame.h"

namespace vantor {

VideoFrame::VideoFrame(int width, int height, int stride, std::vector<uint8_t> pixels,
                       int64_t stream_time_ns, std::function<void(std::vector<uint8_t>&&)> release)
    : width_(width),
      height_(height),
      stride_(stride),
      pixels_(std::move(pixels)),
      stream_time_ns_(stream_time_ns),
      release_(std::move(release)) {}

VideoFrame::~VideoFrame() {
  if (release_)
    release_(std::move(pixels_));
}

}  // namespace vantor
