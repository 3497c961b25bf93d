#pragma once
// The source of every graph: reads a recording (MP4 or Matroska) and offers
// one output pad per stream, "Video0", "Video1" (front camera first) and
// "Audio0", as soon as `Load` returns, before any data flows. Inside it is a
// bin of filesrc and the container's demuxer; the demuxer's pads are attached
// to those output pads when streaming starts. The data of streams nobody
// plays (the text track, extra tracks) is dropped inside the bin.
// It also implements the text interface for the recording's telemetry, read
// with libavformat from the text track alone.
#include <gst/gst.h>

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "playback/CRecordingProbe.h"
#include "playback/GstHandles.h"
#include "playback/IStreamText.h"
#include "playback/TextRecordFormat.h"

namespace vantor {

class CStreamParseFilter final : public IStreamText {
 public:
  static constexpr const char* kGraphName = "KTStreamParseFilter";

  CStreamParseFilter();
  ~CStreamParseFilter() override;
  CStreamParseFilter(const CStreamParseFilter&) = delete;
  CStreamParseFilter& operator=(const CStreamParseFilter&) = delete;

  // The bin to add to a pipeline. Owned by this object.
  GstElement* Element() const { return bin_.get(); }

  // Learns the streams of `path` from its headers and creates the output
  // pads. S_OK, or VFW_E_INVALID_FILE_FORMAT when the file cannot be
  // demultiplexed; E_UNEXPECTED when called twice.
  MediaResult Load(const std::string& path);

  // The media type a pad offers first (video/x-h264, audio/mpeg, audio/x-raw ...).
  GstCaps* OfferedCaps(GstPad* pad) const;
  const RecordingInfo& Info() const { return info_; }
  const std::string& Path() const { return path_; }

  // Stops the bin so the file is released.
  void Stop();

  void SetTextOption(uint8_t option) override { text_option_ = option; }
  MediaResult NextText(char* buffer, uint32_t* size, uint32_t* stamp) override;

 private:
  static void OnDemuxPadAdded(GstElement* demux, GstPad* pad, gpointer self);
  void AttachDemuxPad(GstPad* pad);

  GstElementPtr bin_;
  std::string path_;
  RecordingInfo info_;
  // Demuxer pad name ("video_0") -> our output pad; fixed after Load.
  std::map<std::string, GstPad*> ghost_by_demux_pad_;
  std::map<GstPad*, GstCapsPtr> offered_caps_;
  uint8_t text_option_ = 1;
  bool text_read_ = false;
  // The telemetry track is read on a thread of its own from Load on, while
  // the graph cues its first pictures (or at the first NextText when no
  // thread can be started); the first NextText takes the result.
  std::future<std::vector<TextRecord>> text_reading_;
  std::vector<TextRecord> records_;
  std::size_t next_record_ = 0;
};

}  // namespace vantor
