#include "tools/vantor-mkrec/RecordingWriter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "tools/vantor-mkrec/AudioTrack.h"
#include "tools/vantor-mkrec/LibavHandles.h"
#include "tools/vantor-mkrec/VideoTrack.h"

namespace vantor {
namespace {

// The tx3g sample description: no display flags, centred at the bottom, no
// background or box, one style (font 1, 18 pt, white) and a font table naming
// font 1 "Serif".
constexpr uint8_t kTx3gDescription[] = {
    0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
    0x00, 0x12, 'f',  't',  'a',  'b',  0x00, 0x01, 0x00, 0x01, 0x05, 'S',  'e',  'r',  'i',  'f'};

AVStream* AddTextStream(AVFormatContext* output, bool matroska, bool quicktime,
                        std::string* error) {
  AVStream* stream = avformat_new_stream(output, nullptr);
  if (!stream) {
    *error = "cannot add the text stream";
    return nullptr;
  }
  AVCodecParameters* par = stream->codecpar;
  par->codec_type = AVMEDIA_TYPE_SUBTITLE;
  if (matroska) {
    stream->time_base = AVRational{1, 1000};
    par->codec_id = AV_CODEC_ID_SUBRIP;  // written as S_TEXT/UTF8
    return stream;
  }
  // The mp4 muxer writes an empty "end" sample into a timed-text track
  // whenever a packet of any stream arrives whose time stamp, in that stream's
  // own units, exceeds the text track's duration in the text track's units.
  // With microseconds the text track's numbers stay far above those of the
  // video (1/15360 s) and sound (1/48000 s), and as every cue lasts until the
  // next one, no empty samples appear between the cues.
  stream->time_base = AVRational{1, 1000000};
  par->codec_id = AV_CODEC_ID_MOV_TEXT;
  if (quicktime) {
    par->codec_tag = MKTAG('t', 'x', '3', 'g');  // QuickTime would say "text" otherwise
  }
  par->extradata =
      static_cast<uint8_t*>(av_mallocz(sizeof kTx3gDescription + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!par->extradata) {
    *error = "out of memory";
    return nullptr;
  }
  std::memcpy(par->extradata, kTx3gDescription, sizeof kTx3gDescription);
  par->extradata_size = sizeof kTx3gDescription;
  return stream;
}

bool WriteCue(AVFormatContext* output, AVStream* stream, bool matroska, const TelemetryCue& cue,
              int64_t duration_ms, std::string* error) {
  if (!matroska && cue.text.size() > 0xFFFF) {
    *error = "a telemetry cue is longer than a tx3g sample can hold";
    return false;
  }
  const size_t header = matroska ? 0 : 2;
  PacketPtr packet(av_packet_alloc());
  if (!packet || av_new_packet(packet.get(), static_cast<int>(header + cue.text.size())) < 0) {
    *error = "out of memory";
    return false;
  }
  if (!matroska) {
    packet->data[0] = static_cast<uint8_t>(cue.text.size() >> 8);
    packet->data[1] = static_cast<uint8_t>(cue.text.size() & 0xFF);
  }
  std::memcpy(packet->data + header, cue.text.data(), cue.text.size());
  packet->pts = packet->dts = cue.ms;
  packet->duration = duration_ms;
  packet->flags |= AV_PKT_FLAG_KEY;
  packet->stream_index = stream->index;
  av_packet_rescale_ts(packet.get(), AVRational{1, 1000}, stream->time_base);
  const int rc = av_interleaved_write_frame(output, packet.get());
  if (rc < 0) {
    *error = "writing a telemetry cue failed: " + AvErrorText(rc);
    return false;
  }
  return true;
}

}  // namespace

bool RecordingWriter::Write(const std::string& path, const std::string& format,
                            std::string* error) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_alloc_output_context2(&raw, nullptr, format.c_str(), path.c_str());
  if (rc < 0 || !raw) {
    *error = "no " + format + " muxer: " + AvErrorText(rc);
    return false;
  }
  OutputContextPtr output(raw);
  const bool matroska = format == "matroska";
  const double duration = options_.duration_s;

  std::vector<std::unique_ptr<EncodedTrack>> tracks;
  auto front =
      VideoTrack::Create(output.get(), options_.front,
                         {options_.front_kbps, options_.gop, options_.bframes, options_.detail},
                         VideoSynth::Camera::kFront, duration, error);
  if (!front) {
    return false;
  }
  const double scene_offset = static_cast<double>(options_.seed % 61) * 0.7;
  front->SetSceneOffset(scene_offset);
  tracks.push_back(std::move(front));
  if (options_.rear) {
    auto rear =
        VideoTrack::Create(output.get(), *options_.rear,
                           {options_.rear_kbps, options_.gop, options_.bframes, options_.detail},
                           VideoSynth::Camera::kRear, duration, error);
    if (!rear) {
      return false;
    }
    rear->SetSceneOffset(scene_offset);
    tracks.push_back(std::move(rear));
  }
  if (options_.audio != AudioKind::kNone) {
    auto audio = AudioTrack::Create(output.get(), options_.audio, duration, error);
    if (!audio) {
      return false;
    }
    tracks.push_back(std::move(audio));
  }
  AVStream* text = nullptr;
  if (cues_) {
    text = AddTextStream(output.get(), matroska, format == "mov", error);
    if (!text) {
      return false;
    }
  }

  rc = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) {
    *error = "cannot create " + path + ": " + AvErrorText(rc);
    return false;
  }
  rc = avformat_write_header(output.get(), nullptr);
  if (rc < 0) {
    *error = "cannot write the " + format + " header: " + AvErrorText(rc);
    return false;
  }

  // Feed whichever stream is due next, so packets reach the muxer in time order.
  const auto end_ms = static_cast<int64_t>(std::llround(duration * 1000));
  size_t next_cue = 0;
  for (;;) {
    EncodedTrack* due = nullptr;
    double due_time = std::numeric_limits<double>::infinity();
    for (auto& track : tracks) {
      if (track->NextTime() < due_time) {
        due_time = track->NextTime();
        due = track.get();
      }
    }
    if (cues_ && next_cue < cues_->size() &&
        static_cast<double>((*cues_)[next_cue].ms) / 1000 <= due_time) {
      const TelemetryCue& cue = (*cues_)[next_cue];
      const int64_t until = next_cue + 1 < cues_->size() ? (*cues_)[next_cue + 1].ms : end_ms;
      if (!WriteCue(output.get(), text, matroska, cue, std::max<int64_t>(1, until - cue.ms),
                    error)) {
        return false;
      }
      ++next_cue;
      continue;
    }
    if (!due) {
      break;
    }
    if (!due->EncodeNext(error)) {
      return false;
    }
  }
  for (auto& track : tracks) {
    if (!track->Finish(error)) {
      return false;
    }
  }
  rc = av_write_trailer(output.get());
  if (rc < 0) {
    *error = "cannot finish " + path + ": " + AvErrorText(rc);
    return false;
  }
  rc = avio_closep(&output->pb);
  if (rc < 0) {
    *error = "cannot close " + path + ": " + AvErrorText(rc);
    return false;
  }
  return true;
}

}  // namespace vantor
