/*
 * Generates and encodes the audio stream of a synthetic recording. Create finds the AAC or PCM
 * encoder, opens it for mono 48 kHz, adds the output stream and builds the track. The writer then
 * alternates NextTime and EncodeNext until NextTime returns infinity, and Finish from EncodedTrack
 * drains the encoder. next_sample_ is the single cursor both methods read. Each sample is computed
 * from its absolute index, so the tone runs on without phase jumps between frames.
 */
#include "tools/vantor-mkrec/AudioTrack.h"

#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vantor {
namespace {

constexpr int kSampleRate = 48000;

}  // namespace

AudioTrack::AudioTrack(AVFormatContext* output, CodecContextPtr codec, AVStream* stream,
                       int64_t total_samples, int frame_samples)
    : EncodedTrack(output, std::move(codec), stream),
      frame_(av_frame_alloc()),
      total_samples_(total_samples),
      frame_samples_(frame_samples) {}

std::unique_ptr<AudioTrack> AudioTrack::Create(AVFormatContext* output, AudioKind kind,
                                               double duration_s, std::string* error) {
  const bool aac = kind == AudioKind::kAac;
  const AVCodec* encoder = avcodec_find_encoder(aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE);
  if (!encoder) {
    *error = aac ? "libavcodec has no AAC encoder" : "libavcodec has no PCM encoder";
    return nullptr;
  }
  CodecContextPtr codec(avcodec_alloc_context3(encoder));
  if (!codec) {
    *error = "out of memory";
    return nullptr;
  }
  codec->sample_rate = kSampleRate;
  // The AAC encoder takes planar float and the PCM encoder interleaved 16-bit. With one channel,
  // both keep all samples in data[0].
  codec->sample_fmt = aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&codec->ch_layout, 1);
  // With a time base of 1/48000, every pts is a sample index.
  codec->time_base = AVRational{1, kSampleRate};
  if (aac) {
    codec->bit_rate = 64000;
  }
  // The flag has to be set before avcodec_open2, so that the encoder puts its configuration in
  // extradata for formats that write it in the header.
  if (output->oformat->flags & AVFMT_GLOBALHEADER) {
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  int rc = avcodec_open2(codec.get(), encoder, nullptr);
  if (rc < 0) {
    *error = "cannot open the audio encoder: " + AvErrorText(rc);
    return nullptr;
  }
  // The stream is created after the encoder is opened, so its parameters include what opening
  // produced.
  AVStream* stream = NewStream(output, codec.get(), error);
  if (!stream) {
    return nullptr;
  }
  // An encoder that reports no fixed frame size, as the PCM encoder does with 0, is fed 1024
  // samples per call.
  const int frame_samples = codec->frame_size > 0 ? codec->frame_size : 1024;
  // For example, 4 s gives 192000 samples. The total is at least 1 even for a zero duration.
  const int64_t total = std::max<int64_t>(1, std::llround(duration_s * kSampleRate));
  // initial_padding is read here because `codec` is moved into the track on the next line.
  const int priming = codec->initial_padding;
  std::unique_ptr<AudioTrack> track(
      new AudioTrack(output, std::move(codec), stream, total, frame_samples));
  if (std::string(output->oformat->name) == "matroska") {
    // The encoder's first packet starts before 0 by its priming samples. MP4
    // hides them with an edit list; mkvmerge would instead shift every track
    // so the file starts at 0, moving the telemetry cues. So in Matroska the
    // sound starts at 0, priming included (about 21 ms late).
    track->offset_ = priming;
  }
  // frame_ and packet_ are allocated in the constructors, so allocation failure can only be
  // detected once the track exists.
  if (!track->frame_ || !track->packet_) {
    *error = "out of memory";
    return nullptr;
  }
  return track;
}

double AudioTrack::NextTime() const {
  if (next_sample_ >= total_samples_) {
    return std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(next_sample_) / kSampleRate;
}

bool AudioTrack::EncodeNext(std::string* error) {
  // Every frame carries frame_samples_ except the last. With 192000 total and 1024 per frame, 187
  // full frames cover 191488 samples, and the last frame has 512.
  int count = static_cast<int>(std::min<int64_t>(frame_samples_, total_samples_ - next_sample_));
  // An encoder with a fixed frame size that cannot take a short last frame gets
  // it padded with silence.
  const bool fixed =
      codec_->frame_size > 0 && !(codec_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
  const int samples = fixed ? frame_samples_ : count;
  AVFrame* frame = frame_.get();
  // The reused frame is unreferenced and given a fresh buffer on each call, so a buffer the
  // encoder may still hold is not overwritten.
  av_frame_unref(frame);
  frame->format = codec_->sample_fmt;
  frame->sample_rate = codec_->sample_rate;
  frame->nb_samples = samples;
  int rc = av_channel_layout_copy(&frame->ch_layout, &codec_->ch_layout);
  if (rc >= 0) {
    rc = av_frame_get_buffer(frame, 0);
  }
  if (rc < 0) {
    *error = "cannot allocate sound: " + AvErrorText(rc);
    return false;
  }
  for (int i = 0; i < samples; ++i) {
    double value = 0;
    // Padding samples past `count` stay 0, which is silence.
    if (i < count) {
      const int64_t n = next_sample_ + i;
      const double t = static_cast<double>(n) / kSampleRate;
      // The first 1/20 of each second, 2400 samples, plays 880 Hz instead of 440 Hz.
      const bool blip = (n % kSampleRate) < kSampleRate / 20;
      value = 0.05 * std::sin(2 * 3.141592653589793 * (blip ? 880.0 : 440.0) * t);
    }
    if (codec_->sample_fmt == AV_SAMPLE_FMT_FLTP) {
      reinterpret_cast<float*>(frame->data[0])[i] = static_cast<float>(value);
    } else {
      // 0.05 of full scale becomes at most about 1638 in 16-bit.
      reinterpret_cast<int16_t*>(frame->data[0])[i] = static_cast<int16_t>(value * 32767);
    }
  }
  frame->pts = next_sample_;
  // The cursor advances by the real samples only, not by the padding, so NextTime reaches
  // total_samples_ exactly.
  next_sample_ += count;
  return Send(frame, error);
}

}  // namespace vantor
