#pragma once
// Scales and converts a decoded picture (any layout GStreamer describes, in
// practice I420) to 32-bit BGRx with libswscale. Scaling while converting
// costs a fraction of converting the full-size picture first. An I420
// picture at least twice the target size each way is first halved by
// averaging 2x2 blocks (a few SIMD instructions per 16 pixels): libswscale's
// general scaler then reads a quarter of the pixels, and a picture that
// halves to exactly the target takes its fast unscaled conversion.
#include <gst/gst.h>

#include <cstdint>
#include <vector>

struct SwsContext;

namespace vantor {

class PictureConverter {
 public:
  PictureConverter() = default;
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // Converts the sample's picture to `width` x `height` (0 x 0: its own
  // size) into `out` (rows of width * 4 bytes). False when the sample is not
  // a picture libswscale can read.
  bool Convert(GstSample* sample, int width, int height, std::vector<uint8_t>& out, int& out_width,
               int& out_height);

 private:
  SwsContext* context_ = nullptr;
  std::vector<uint8_t> halved_;  // the halved I420 picture, reused from frame to frame
};

}  // namespace vantor
