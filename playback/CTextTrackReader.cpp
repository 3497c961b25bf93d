#include "playback/CTextTrackReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <limits>
#include <memory>

namespace vantor {
namespace {

struct FormatCloser {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// A recording carries one cue per second of GPS and a few per second of
// G-sensor data; this bound only stops a damaged file from growing without end.
constexpr std::size_t kMaxRecords = 4'000'000;

// The text of one cue: MP4 timed text ("tx3g") starts with a 16-bit big-endian
// length followed by the text and optional style boxes; Matroska text is raw.
std::string_view CueText(const AVPacket& pkt, AVCodecID codec) {
  const auto* data = reinterpret_cast<const char*>(pkt.data);
  const std::size_t size = pkt.size > 0 ? static_cast<std::size_t>(pkt.size) : 0;
  if (data == nullptr)
    return {};
  if (codec != AV_CODEC_ID_MOV_TEXT) {
    std::string_view text(data, size);
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
  }
  if (size < 2)
    return {};
  const std::size_t length =
      (static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1]);
  return std::string_view(data + 2, std::min(length, size - 2));
}

int32_t StampMs(const AVPacket& pkt, AVRational time_base) {
  int64_t ts = pkt.pts != AV_NOPTS_VALUE ? pkt.pts : pkt.dts;
  if (ts == AV_NOPTS_VALUE)
    return 0;
  const int64_t ms =
      av_rescale_q_rnd(ts, time_base, AVRational{1, 1000},
                       static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool CTextTrackReader::ReadAll(const std::string& path, std::vector<TextRecord>& records) {
  records.clear();
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
    return false;
  std::unique_ptr<AVFormatContext, FormatCloser> ctx(raw);

  int text_index = -1;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    AVStream* st = ctx->streams[i];
    if (text_index < 0 && st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      text_index = static_cast<int>(i);
    } else {
      st->discard = AVDISCARD_ALL;
    }
  }
  if (text_index < 0)
    return true;
  const AVStream* text = ctx->streams[text_index];
  const AVCodecID codec = text->codecpar->codec_id;

  std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
  if (!pkt)
    return true;
  while (records.size() < kMaxRecords && av_read_frame(ctx.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == text_index) {
      if (auto record = NormalizeCue(CueText(*pkt, codec))) {
        records.push_back(TextRecord{StampMs(*pkt, text->time_base), std::move(*record)});
      }
    }
    av_packet_unref(pkt.get());
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const TextRecord& a, const TextRecord& b) { return a.stamp < b.stamp; });
  return true;
}

}  // namespace vantor
