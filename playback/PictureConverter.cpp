#include "playback/PictureConverter.h"

#include <gst/video/video.h>

extern "C" {
#include <libswscale/swscale.h>
}

namespace vantor {
namespace {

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

}  // namespace

PictureConverter::~PictureConverter() {
  sws_freeContext(context_);
}

bool PictureConverter::Convert(GstSample* sample, int width, int height, std::vector<uint8_t>& out,
                               int& out_width, int& out_height) {
  GstBuffer* buffer = sample != nullptr ? gst_sample_get_buffer(sample) : nullptr;
  GstCaps* caps = sample != nullptr ? gst_sample_get_caps(sample) : nullptr;
  GstVideoInfo info;
  if (buffer == nullptr || caps == nullptr || !gst_video_info_from_caps(&info, caps))
    return false;
  const AVPixelFormat src_format = FromGst(GST_VIDEO_INFO_FORMAT(&info));
  const int src_w = GST_VIDEO_INFO_WIDTH(&info);
  const int src_h = GST_VIDEO_INFO_HEIGHT(&info);
  if (src_format == AV_PIX_FMT_NONE || src_w <= 0 || src_h <= 0)
    return false;
  if (width <= 0 || height <= 0) {
    width = src_w;
    height = src_h;
  }
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
    return false;
  context_ = sws_getCachedContext(context_, src_w, src_h, src_format, width, height,
                                  AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
  bool ok = false;
  if (context_ != nullptr) {
    const uint8_t* src[4] = {};
    int src_stride[4] = {};
    for (guint i = 0; i < GST_VIDEO_FRAME_N_PLANES(&frame) && i < 4; ++i) {
      src[i] = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, i));
      src_stride[i] = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, i);
    }
    out.resize(static_cast<std::size_t>(width) * height * 4);
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dst_stride[4] = {width * 4, 0, 0, 0};
    ok = sws_scale(context_, src, src_stride, 0, src_h, dst, dst_stride) == height;
  }
  gst_video_frame_unmap(&frame);
  out_width = width;
  out_height = height;
  return ok;
}

}  // namespace vantor
