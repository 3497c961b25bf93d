/*
 * Builds the parse bin. Load probes the file, adds filesrc and the matching demuxer, and creates
 * one target-less ghost pad per video or audio stream, keyed by the name the demuxer will give its
 * own pad. When the demuxer later signals pad-added, AttachDemuxPad either points the matching
 * ghost pad at it or drops its data. The telemetry cues are read in the background from Load on
 * and handed out one at a time by NextText.
 */
#include "playback/CStreamParseFilter.h"

#include <algorithm>
#include <cstring>

#include "playback/CTextTrackReader.h"

namespace vantor {
namespace {

// Load only passes video and audio streams, so a non-video stream here is audio. AAC is offered as
// MPEG audio version 4 and MP3 as version 1. The caller owns the returned caps.
GstCaps* CapsForStream(const ProbedStream& s) {
  if (s.kind == ProbedStream::Kind::Video) {
    if (s.codec == "h264")
      return gst_caps_new_empty_simple("video/x-h264");
    if (s.codec == "hevc")
      return gst_caps_new_empty_simple("video/x-h265");
    return gst_caps_new_empty_simple("video/x-unknown");
  }
  if (s.pcm)
    return gst_caps_new_empty_simple("audio/x-raw");
  if (s.codec == "aac")
    return gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 4, nullptr);
  if (s.codec == "mp3")
    return gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, nullptr);
  return gst_caps_new_empty_simple("audio/x-unknown");
}

}  // namespace

// ref_sink turns the floating reference into a full one, so bin_ keeps the bin alive after a
// pipeline adds it and later drops it.
CStreamParseFilter::CStreamParseFilter()
    : bin_(GST_ELEMENT(gst_object_ref_sink(gst_bin_new(kGraphName)))) {}

// Every handler that has this object as its data is disconnected, so no element of the bin can
// call back into a destroyed filter.
CStreamParseFilter::~CStreamParseFilter() {
  Stop();
  GstIterator* it = gst_bin_iterate_elements(GST_BIN(bin_.get()));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    g_signal_handlers_disconnect_by_data(g_value_get_object(&item), this);
    // Releases the element reference the iterator placed in item before the next pass.
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
}

void CStreamParseFilter::Stop() {
  // A bin inside a pipeline follows the pipeline; only a bin on its own (or
  // one being released) is stopped here.
  if (GST_OBJECT_PARENT(bin_.get()) == nullptr)
    gst_element_set_state(bin_.get(), GST_STATE_NULL);
}

MediaResult CStreamParseFilter::Load(const std::string& path) {
  // A second call is refused because the pads and maps from the first are already in place.
  if (!path_.empty())
    return E_UNEXPECTED;
  if (!CRecordingProbe::Probe(path, info_))
    return VFW_E_INVALID_FILE_FORMAT;

  // Probe only accepts "mp4" or "matroska", so every other container value here means Matroska.
  GstElement* src = gst_element_factory_make("filesrc", "source");
  GstElement* demux =
      gst_element_factory_make(info_.container == "mp4" ? "qtdemux" : "matroskademux", "demux");
  if (src == nullptr || demux == nullptr) {
    if (src != nullptr)
      gst_object_unref(gst_object_ref_sink(src));
    if (demux != nullptr)
      gst_object_unref(gst_object_ref_sink(demux));
    return VFW_E_INVALID_FILE_FORMAT;
  }
  g_object_set(src, "location", path.c_str(), nullptr);
  gst_bin_add_many(GST_BIN(bin_.get()), src, demux, nullptr);
  if (!gst_element_link(src, demux))
    return VFW_E_INVALID_FILE_FORMAT;
  g_signal_connect(demux, "pad-added", G_CALLBACK(&CStreamParseFilter::OnDemuxPadAdded), this);

  // Output pads in file order, numbered per kind as the demuxers number
  // theirs, so "Video0" is the first video track: the front camera.
  int videos = 0;
  // Counters run per kind. For streams video, audio, video, text this gives Video0 for video_0,
  // Audio0 for audio_0 and Video1 for video_1, and the text stream is skipped.
  int audios = 0;
  for (const ProbedStream& s : info_.streams) {
    std::string ours;
    std::string theirs;
    if (s.kind == ProbedStream::Kind::Video) {
      ours = "Video" + std::to_string(videos);
      theirs = "video_" + std::to_string(videos++);
    } else if (s.kind == ProbedStream::Kind::Audio) {
      ours = "Audio" + std::to_string(audios);
      theirs = "audio_" + std::to_string(audios++);
    } else {
      continue;
    }
    GstCapsPtr caps(CapsForStream(s));
    // The ghost pad is made without a target, so it exists for linking before the demuxer has
    // created any pad.
    GstPadTemplate* templ =
        gst_pad_template_new(ours.c_str(), GST_PAD_SRC, GST_PAD_ALWAYS, caps.get());
    GstPad* ghost = gst_ghost_pad_new_no_target_from_template(ours.c_str(), templ);
    gst_object_unref(templ);
    gst_pad_set_active(ghost, TRUE);
    gst_element_add_pad(bin_.get(), ghost);
    ghost_by_demux_pad_[theirs] = ghost;
    offered_caps_[ghost] = std::move(caps);
  }
  path_ = path;
  // The standard library may pick either policy. The path is captured by value, so the reader does
  // not depend on Load's argument.
  text_reading_ = std::async(std::launch::async | std::launch::deferred, [path] {
    std::vector<TextRecord> records;
    CTextTrackReader::ReadAll(path, records);
    return records;
  });
  return S_OK;
}

// Returns a pointer still owned by offered_caps_, or null for a pad that Load did not create.
GstCaps* CStreamParseFilter::OfferedCaps(GstPad* pad) const {
  auto it = offered_caps_.find(pad);
  return it == offered_caps_.end() ? nullptr : it->second.get();
}

void CStreamParseFilter::OnDemuxPadAdded(GstElement*, GstPad* pad, gpointer self) {
  static_cast<CStreamParseFilter*>(self)->AttachDemuxPad(pad);
}

// Runs on the demuxer's streaming thread. The map is fixed since Load.
void CStreamParseFilter::AttachDemuxPad(GstPad* pad) {
  GCharPtr name(gst_pad_get_name(pad));
  // The demuxer's pad name, for example "video_1", selects the ghost pad created as Video1.
  auto it = ghost_by_demux_pad_.find(name.get());
  if (it != ghost_by_demux_pad_.end()) {
    gst_ghost_pad_set_target(GST_GHOST_PAD(it->second), pad);
    return;
  }
  // A stream nobody plays (the text track, extra tracks): its data is
  // dropped at the demuxer's pad, so the demuxer neither stops for an
  // unlinked pad nor waits on a sink that would hold it in preroll.
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM,
      [](GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_DROP; }, nullptr, nullptr);
}

// On entry *size is the buffer's capacity including the terminator, and on return it is the number
// of bytes copied. With capacity 8 and a 20-byte record, 7 bytes are copied, buffer[7] is '\0' and
// *size is 7. The first call blocks until the background read has finished.
MediaResult CStreamParseFilter::NextText(char* buffer, uint32_t* size, uint32_t* stamp) {
  if (buffer == nullptr || size == nullptr || stamp == nullptr)
    return E_POINTER;
  if (!text_read_) {
    text_read_ = true;
    if (text_reading_.valid())
      records_ = text_reading_.get();
  }
  // This check comes after the future is taken, so even a zero-capacity first call collects the
  // records. A zero-size buffer has no room for the terminator.
  if (*size == 0)
    return E_POINTER;
  // next_record_ only moves forward, so once every record is handed out each later call returns
  // kTextNoMoreRecords.
  if (next_record_ >= records_.size())
    return kTextNoMoreRecords;
  const TextRecord& r = records_[next_record_++];
  const std::size_t n = std::min<std::size_t>(r.bytes.size(), *size - 1);
  std::memcpy(buffer, r.bytes.data(), n);
  buffer[n] = '\0';
  *size = static_cast<uint32_t>(n);
  *stamp = static_cast<uint32_t>(r.stamp);
  return S_OK;
}

}  // namespace vantor
