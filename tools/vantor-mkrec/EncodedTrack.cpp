/*
 * Provides the encode-and-mux step shared by the tracks of a generated recording. NewStream adds
 * an output stream that mirrors an opened encoder. Send pushes one frame into the encoder and
 * writes every packet it returns, and Finish sends null to drain the encoder. Every track writes
 * to the same output_ through av_interleaved_write_frame, which orders the packets of all streams
 * by time.
 */
#include "tools/vantor-mkrec/EncodedTrack.h"

namespace vantor {

AVStream* EncodedTrack::NewStream(AVFormatContext* output, AVCodecContext* codec,
                                  std::string* error) {
  AVStream* stream = avformat_new_stream(output, nullptr);
  if (!stream) {
    *error = "cannot add a stream";
    return nullptr;
  }
  const int rc = avcodec_parameters_from_context(stream->codecpar, codec);
  if (rc < 0) {
    *error = "cannot copy encoder parameters: " + AvErrorText(rc);
    return nullptr;
  }
  // This is only a starting time base, since the muxer may change it when it writes the header.
  // That is why Send rescales every packet.
  stream->time_base = codec->time_base;
  return stream;
}

EncodedTrack::EncodedTrack(AVFormatContext* output, CodecContextPtr codec, AVStream* stream)
    : output_(output), codec_(std::move(codec)), stream_(stream), packet_(av_packet_alloc()) {}

bool EncodedTrack::Send(const AVFrame* frame, std::string* error) {
  if (!packet_) {
    *error = "out of memory";
    return false;
  }
  int rc = avcodec_send_frame(codec_.get(), frame);
  if (rc < 0) {
    *error = std::string("encoder refused a frame: ") + AvErrorText(rc);
    return false;
  }
  // Packets are pulled until the encoder wants more input (EAGAIN) or, after a null frame, has
  // nothing left (EOF).
  for (;;) {
    rc = avcodec_receive_packet(codec_.get(), packet_.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
      return true;
    }
    if (rc < 0) {
      *error = std::string("encoding failed: ") + AvErrorText(rc);
      return false;
    }
    // The offset is added in the encoder's time base, before the rescale to the stream's.
    packet_->pts += offset_;
    packet_->dts += offset_;
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // The muxer takes over the packet's data and leaves packet_ blank, so it can be used for the
    // next receive.
    rc = av_interleaved_write_frame(output_, packet_.get());
    if (rc < 0) {
      *error = std::string("writing a packet failed: ") + AvErrorText(rc);
      return false;
    }
  }
}

bool EncodedTrack::Finish(std::string* error) {
  return Send(nullptr, error);
}

}  // namespace vantor
