#include "playback/VideoFrame.h"

#include <gst/video/video.h>

namespace vantor {

std::shared_ptr<const VideoFrame> VideoFrame::FromSample(GstSample* sample) {
  if (sample == nullptr)
    return nullptr;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstVideoInfo info;
  if (buffer == nullptr || caps == nullptr || !gst_video_info_from_caps(&info, caps))
    return nullptr;
  if (GST_VIDEO_INFO_N_PLANES(&info) != 1 || GST_VIDEO_INFO_COMP_PSTRIDE(&info, 0) != 4)
    return nullptr;
  std::shared_ptr<VideoFrame> frame(new VideoFrame());
  frame->buffer_ = gst_buffer_ref(buffer);
  if (!gst_buffer_map(buffer, &frame->map_, GST_MAP_READ)) {
    gst_buffer_unref(frame->buffer_);
    frame->buffer_ = nullptr;
    return nullptr;
  }
  frame->width_ = GST_VIDEO_INFO_WIDTH(&info);
  frame->height_ = GST_VIDEO_INFO_HEIGHT(&info);
  frame->stride_ = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  // A video meta (set by some elements) can give a different stride.
  if (GstVideoMeta* meta = gst_buffer_get_video_meta(buffer))
    frame->stride_ = meta->stride[0];
  const gsize needed = static_cast<gsize>(frame->stride_) * static_cast<gsize>(frame->height_);
  if (frame->stride_ < frame->width_ * 4 || frame->map_.size < needed)
    return nullptr;
  frame->data_ = frame->map_.data;
  const GstSegment* segment = gst_sample_get_segment(sample);
  if (segment != nullptr && segment->format == GST_FORMAT_TIME && GST_BUFFER_PTS_IS_VALID(buffer)) {
    const guint64 t = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (GST_CLOCK_TIME_IS_VALID(t))
      frame->stream_time_ns_ = static_cast<int64_t>(t);
  }
  return frame;
}

VideoFrame::~VideoFrame() {
  if (buffer_ != nullptr) {
    gst_buffer_unmap(buffer_, &map_);
    gst_buffer_unref(buffer_);
  }
}

}  // namespace vantor
