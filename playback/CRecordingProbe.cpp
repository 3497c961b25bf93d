/*
 * Reads a recording's container headers through libavformat and turns them into a RecordingInfo:
 * the container kind, the overall duration in milliseconds and one ProbedStream per stream in file
 * order. Probe opens the file, rejects any container other than MP4/MOV or Matroska, then sorts
 * each stream by media type and copies the fields that type carries. FormatCloser closes the
 * opened context on every return path.
 */
#include "playback/CRecordingProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <string_view>

namespace vantor {
namespace {

// Deleter for the unique_ptr in Probe; avformat_close_input needs the pointer's address, so the
// parameter copy is passed.
struct FormatCloser {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};

// Matches substrings of the demuxer's name, so a name listing several formats still maps to "mp4"
// or "matroska". A null format or any other name gives an empty string, which Probe rejects.
std::string ContainerName(const AVInputFormat* fmt) {
  const std::string_view name = fmt != nullptr && fmt->name != nullptr ? fmt->name : "";
  if (name.find("mp4") != std::string_view::npos || name.find("mov") != std::string_view::npos)
    return "mp4";
  if (name.find("matroska") != std::string_view::npos)
    return "matroska";
  return {};
}

bool IsPcm(AVCodecID id) {
  const AVCodecDescriptor* desc = avcodec_descriptor_get(id);
  return desc != nullptr && desc->name != nullptr &&
         std::string_view(desc->name).starts_with("pcm_");
}

// Prefers the average rate and falls back to r_frame_rate; avg 30000/1001 gives about 29.97. When
// both have a non-positive part the result is 0.0.
double FrameRate(const AVStream& st) {
  AVRational r = st.avg_frame_rate;
  if (r.num <= 0 || r.den <= 0)
    r = st.r_frame_rate;
  if (r.num <= 0 || r.den <= 0)
    return 0.0;
  return av_q2d(r);
}

}  // namespace

// Attached pictures are probed as Other, so they never count as Video here.
int RecordingInfo::CountOf(ProbedStream::Kind kind) const {
  int n = 0;
  for (const ProbedStream& s : streams)
    n += s.kind == kind ? 1 : 0;
  return n;
}

bool CRecordingProbe::Probe(const std::string& path, RecordingInfo& info) {
  info = RecordingInfo{};
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
    return false;
  std::unique_ptr<AVFormatContext, FormatCloser> ctx(raw);
  info.container = ContainerName(ctx->iformat);
  if (info.container.empty() || ctx->nb_streams == 0)
    return false;
  // ctx->duration is in AV_TIME_BASE microseconds and is rounded to the nearest millisecond:
  // 12,345,678 µs gives 12346 ms.
  if (ctx->duration > 0)
    info.duration_ms = av_rescale(ctx->duration, 1000, AV_TIME_BASE);

  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVStream& st = *ctx->streams[i];
    const AVCodecParameters& par = *st.codecpar;
    ProbedStream s;
    // The stream duration is in the stream's own time_base: 900000 ticks at 1/90000 gives 10000
    // ms.
    if (st.duration > 0 && st.duration != AV_NOPTS_VALUE)
      s.duration_ms = av_rescale_q(st.duration, st.time_base, AVRational{1, 1000});
    const AVCodecDescriptor* desc = avcodec_descriptor_get(par.codec_id);
    s.codec = desc != nullptr && desc->name != nullptr ? desc->name : "unknown";
    switch (par.codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        // Cover pictures are images, not camera streams.
        s.kind = (st.disposition & AV_DISPOSITION_ATTACHED_PIC) ? ProbedStream::Kind::Other
                                                                : ProbedStream::Kind::Video;
        s.width = par.width;
        s.height = par.height;
        s.fps = FrameRate(st);
        break;
      case AVMEDIA_TYPE_AUDIO:
        s.kind = ProbedStream::Kind::Audio;
        s.pcm = IsPcm(par.codec_id);
        s.sample_rate = par.sample_rate;
        s.channels = par.ch_layout.nb_channels;
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        s.kind = ProbedStream::Kind::Text;
        break;
      default:
        s.kind = ProbedStream::Kind::Other;
        break;
    }
    info.streams.push_back(std::move(s));
  }
  return true;
}

}  // namespace vantor
