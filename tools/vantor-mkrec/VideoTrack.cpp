/*
 * Builds one camera's H.264 track and feeds it frame by frame: Create configures and opens a
 * libx264 encoder, adds the output stream, fixes the frame count from the duration and allocates
 * one reusable YUV 4:2:0 picture. NextTime gives the presentation time of the next unsent frame,
 * or infinity once all are sent. EncodeNext redraws that single picture through VideoSynth, stamps
 * it with the frame index and hands it to Send. Frame index, timestamp and the drawn frame code
 * all come from the one counter next_, so they always agree.
 */
#include "tools/vantor-mkrec/VideoTrack.h"

#include <cmath>

extern "C" {
#include <libavutil/opt.h>
}

namespace vantor {

VideoTrack::VideoTrack(AVFormatContext* output, CodecContextPtr codec, AVStream* stream,
                       const CameraSpec& spec, VideoSynth::Camera camera, int64_t frame_count)
    : EncodedTrack(output, std::move(codec), stream),
      spec_(spec),
      synth_(spec.width, spec.height, camera),
      frame_(av_frame_alloc()),
      frame_count_(frame_count) {}

std::unique_ptr<VideoTrack> VideoTrack::Create(AVFormatContext* output, const CameraSpec& spec,
                                               const VideoEncoding& encoding,
                                               VideoSynth::Camera camera, double duration_s,
                                               std::string* error) {
  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  if (!encoder) {
    *error = "libavcodec has no libx264 encoder";
    return nullptr;
  }
  CodecContextPtr codec(avcodec_alloc_context3(encoder));
  if (!codec) {
    *error = "out of memory";
    return nullptr;
  }
  codec->width = spec.width;
  codec->height = spec.height;
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->color_range = AVCOL_RANGE_MPEG;
  // One tick per frame (for example 1001/30000 at 30000/1001 fps), so a frame's pts is simply its
  // index.
  codec->time_base = AVRational{spec.fps_den, spec.fps_num};
  codec->framerate = AVRational{spec.fps_num, spec.fps_den};
  codec->gop_size = encoding.gop;
  codec->max_b_frames = encoding.bframes;
  codec->thread_count = 2;
  // Containers that want codec headers out of band get them in extradata instead of in each
  // keyframe.
  if (output->oformat->flags & AVFMT_GLOBALHEADER) {
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  av_opt_set(codec->priv_data, "preset", "veryfast", 0);
  if (encoding.kbps > 0) {
    codec->bit_rate = static_cast<int64_t>(encoding.kbps) * 1000;
  } else {
    // No bitrate given: constant quality instead of a rate target.
    av_opt_set(codec->priv_data, "crf", "20", 0);
  }
  // scenecut=0 keeps x264 from adding keyframes on its own, so keyint alone decides where they
  // fall.
  const std::string params = "scenecut=0:bframes=" + std::to_string(encoding.bframes) +
                             ":keyint=" + std::to_string(encoding.gop);
  av_opt_set(codec->priv_data, "x264-params", params.c_str(), 0);
  int rc = avcodec_open2(codec.get(), encoder, nullptr);
  if (rc < 0) {
    *error = "cannot open the H.264 encoder: " + AvErrorText(rc);
    return nullptr;
  }
  AVStream* stream = NewStream(output, codec.get(), error);
  if (!stream) {
    return nullptr;
  }
  stream->avg_frame_rate = codec->framerate;
  // Rounded to whole frames and at least one: 2.5 s at 30 fps gives 75, and a duration too short
  // for half a frame still gives 1.
  const int64_t frames = std::max<int64_t>(1, std::llround(duration_s * spec.Fps()));
  std::unique_ptr<VideoTrack> track(
      new VideoTrack(output, std::move(codec), stream, spec, camera, frames));
  track->synth_.SetDetail(encoding.detail);
  AVFrame* frame = track->frame_.get();
  // frame_ is allocated in the constructor and packet_ by EncodedTrack, so neither allocation can
  // be checked before the track exists.
  if (!frame || !track->packet_) {
    *error = "out of memory";
    return nullptr;
  }
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = spec.width;
  frame->height = spec.height;
  frame->color_range = AVCOL_RANGE_MPEG;
  rc = av_frame_get_buffer(frame, 0);
  if (rc < 0) {
    *error = "cannot allocate a picture: " + AvErrorText(rc);
    return nullptr;
  }
  return track;
}

double VideoTrack::NextTime() const {
  // Infinity once every frame is sent, so any comparison by time puts a finished track last.
  if (next_ >= frame_count_) {
    return std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(next_) / spec_.Fps();
}

bool VideoTrack::EncodeNext(std::string* error) {
  AVFrame* frame = frame_.get();
  // The encoder may still hold a reference to the previous frame's buffer; this gives a buffer
  // that can be drawn over without changing that frame.
  const int rc = av_frame_make_writable(frame);
  if (rc < 0) {
    *error = "cannot write a picture: " + AvErrorText(rc);
    return false;
  }
  YuvPlanes planes;
  for (int i = 0; i < 3; ++i) {
    planes.data[i] = frame->data[i];
    planes.stride[i] = frame->linesize[i];
  }
  // NextTime is read before next_ advances, so the drawing's time matches this frame's index.
  synth_.Draw(next_, NextTime(), planes);
  frame->pts = next_;
  // Leaves the frame type to the encoder, which keeps the fixed gop and B-frame settings in
  // control.
  frame->pict_type = AV_PICTURE_TYPE_NONE;
  ++next_;
  return Send(frame, error);
}

}  // namespace vantor
