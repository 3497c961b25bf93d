/*
 * Converts a decoded GStreamer sample into a packed 4-byte BGR0 picture of a requested size.
 * Convert maps the buffer read-only and collects its plane pointers and strides. A large I420
 * picture is first halved into halved_ with HalvePlane. The planes then go to a libswscale context
 * cached in context_. context_ and halved_ persist between calls, so frames of one size reuse
 * both.
 */
#include "playback/PictureConverter.h"

#include <gst/video/video.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" {
#include <libswscale/swscale.h>
}

namespace vantor {
namespace {

// Formats libswscale reads with the same memory layout; anything else yields AV_PIX_FMT_NONE,
// which makes Convert return false.
AVPixelFormat FromGst(GstVideoFormat f) {
  switch (f) {
    case GST_VIDEO_FORMAT_I420:
      return AV_PIX_FMT_YUV420P;
    case GST_VIDEO_FORMAT_NV12:
      return AV_PIX_FMT_NV12;
    case GST_VIDEO_FORMAT_Y42B:
      return AV_PIX_FMT_YUV422P;
    case GST_VIDEO_FORMAT_Y444:
      return AV_PIX_FMT_YUV444P;
    case GST_VIDEO_FORMAT_BGRx:
      return AV_PIX_FMT_BGR0;
    case GST_VIDEO_FORMAT_BGRA:
      return AV_PIX_FMT_BGRA;
    default:
      return AV_PIX_FMT_NONE;
  }
}

// Halves a plane each way: every output byte is the mean of a 2x2 block
// (averaged by rows, then by columns, each rounding up: at most 1 above the
// exact mean). The source has at least 2 * w columns and 2 * h rows.
void HalvePlane(const uint8_t* src, int src_stride, int w, int h, uint8_t* dst, int dst_stride) {
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = src + static_cast<std::ptrdiff_t>(2 * y) * src_stride;
    const uint8_t* b = a + src_stride;
    uint8_t* o = dst + static_cast<std::ptrdiff_t>(y) * dst_stride;
    int x = 0;
#if defined(__SSE2__)
    // Keeps the even-column byte of each 16-bit lane, while shifting right by 8 gives the
    // odd-column byte, so one 16-bit average merges each horizontal pair.
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    // Each pass reads 32 bytes from both source rows and writes 16 outputs; the columns left over
    // go to the scalar loop.
    for (; x + 16 <= w; x += 16) {
      const __m128i r0 = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * x)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * x)));
      const __m128i r1 =
          _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * x + 16)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * x + 16)));
      const __m128i m0 = _mm_avg_epu16(_mm_and_si128(r0, low_bytes), _mm_srli_epi16(r0, 8));
      const __m128i m1 = _mm_avg_epu16(_mm_and_si128(r1, low_bytes), _mm_srli_epi16(r1, 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(m0, m1));
    }
#endif
    for (; x < w; ++x) {
      // Example: a = 10, 11 and b = 20, 21 give row means 15 and 16 and an output of 16, against
      // an exact mean of 15.5.
      const int r0 = (a[2 * x] + b[2 * x] + 1) >> 1;
      const int r1 = (a[2 * x + 1] + b[2 * x + 1] + 1) >> 1;
      o[x] = static_cast<uint8_t>((r0 + r1 + 1) >> 1);
    }
  }
}

}  // namespace

PictureConverter::~PictureConverter() {
  sws_freeContext(context_);
}

bool PictureConverter::Convert(GstSample* sample, int width, int height, std::vector<uint8_t>& out,
                               int& out_width, int& out_height) {
  GstBuffer* buffer = sample != nullptr ? gst_sample_get_buffer(sample) : nullptr;
  GstCaps* caps = sample != nullptr ? gst_sample_get_caps(sample) : nullptr;
  GstVideoInfo info;
  // A null sample, a buffer without caps, or caps that are not raw video all fail before anything
  // is mapped.
  if (buffer == nullptr || caps == nullptr || !gst_video_info_from_caps(&info, caps))
    return false;
  const AVPixelFormat src_format = FromGst(GST_VIDEO_INFO_FORMAT(&info));
  const int src_w = GST_VIDEO_INFO_WIDTH(&info);
  const int src_h = GST_VIDEO_INFO_HEIGHT(&info);
  if (src_format == AV_PIX_FMT_NONE || src_w <= 0 || src_h <= 0)
    return false;
  // Either side at zero or below selects the source size for both sides: 0 x 480 on a 1280 x 720
  // picture gives 1280 x 720.
  if (width <= 0 || height <= 0) {
    width = src_w;
    height = src_h;
  }
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
    return false;
  const uint8_t* src[4] = {};
  int src_stride[4] = {};
  // Unused entries stay null with stride 0.
  for (guint i = 0; i < GST_VIDEO_FRAME_N_PLANES(&frame) && i < 4; ++i) {
    src[i] = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, i));
    src_stride[i] = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, i);
  }
  int scaled_w = src_w;
  int scaled_h = src_h;
  // Only I420 is halved. Example: 1920 x 1080 to 640 x 360 halves to 960 x 540 with 480 x 270
  // chroma, and libswscale scales from there.
  if (src_format == AV_PIX_FMT_YUV420P && src_w >= 2 * width && src_h >= 2 * height && src_w >= 4 &&
      src_h >= 4) {
    // Every halved chroma sample has a full 2x2 block under it: the chroma
    // planes are (src_w + 1) / 2 wide, at least 2 * ((src_w / 2 + 1) / 2).
    scaled_w = src_w / 2;
    scaled_h = src_h / 2;
    const int chroma_w = (scaled_w + 1) / 2;
    const int chroma_h = (scaled_h + 1) / 2;
    // Example of the check failing: src_w 6 gives scaled_w 3 and chroma_w 2, which needs 4 chroma
    // columns where the plane has 3, so halving is skipped.
    const bool chroma_fits = 2 * chroma_w <= (src_w + 1) / 2 && 2 * chroma_h <= (src_h + 1) / 2;
    if (chroma_fits) {
      const std::size_t luma_size = static_cast<std::size_t>(scaled_w) * scaled_h;
      const std::size_t chroma_size = static_cast<std::size_t>(chroma_w) * chroma_h;
      // halved_ keeps its capacity, so frames of one size resize it without allocating again.
      halved_.resize(luma_size + 2 * chroma_size);
      uint8_t* planes[3] = {halved_.data(), halved_.data() + luma_size,
                            halved_.data() + luma_size + chroma_size};
      HalvePlane(src[0], src_stride[0], scaled_w, scaled_h, planes[0], scaled_w);
      HalvePlane(src[1], src_stride[1], chroma_w, chroma_h, planes[1], chroma_w);
      HalvePlane(src[2], src_stride[2], chroma_w, chroma_h, planes[2], chroma_w);
      for (int i = 0; i < 3; ++i)
        src[i] = planes[i];
      // The halved planes are tightly packed, so each stride equals its width.
      src_stride[0] = scaled_w;
      src_stride[1] = src_stride[2] = chroma_w;
    } else {
      scaled_w = src_w;
      scaled_h = src_h;
    }
  }
  // The source is the halved size when halving ran; the cached context is reused while sizes and
  // formats match the previous call.
  context_ = sws_getCachedContext(context_, scaled_w, scaled_h, src_format, width, height,
                                  AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
  bool ok = false;
  if (context_ != nullptr) {
    out.resize(static_cast<std::size_t>(width) * height * 4);
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dst_stride[4] = {width * 4, 0, 0, 0};
    // sws_scale returns the number of output rows written; anything short of the full height
    // counts as failure.
    ok = sws_scale(context_, src, src_stride, 0, scaled_h, dst, dst_stride) == height;
  }
  // Reached on every path after a successful map, including when no context could be made.
  gst_video_frame_unmap(&frame);
  // The output sizes are set even when the conversion failed.
  out_width = width;
  out_height = height;
  return ok;
}

}  // namespace vantor
