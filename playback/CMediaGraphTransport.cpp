// Transport of a built graph: run, pause, stop, positions, seeking, frame
// step, repaint and capture, and the reading of the pipeline's bus.
#include <algorithm>

#include "playback/CMediaGraph.h"

namespace vantor {
namespace {

// A paused seek waits this long for the new picture to reach the renderers.
constexpr GstClockTime kSeekTimeout = 3 * GST_SECOND;
constexpr int64_t kNsPer100 = 100;

std::string DescribeMessage(GstMessage* msg, bool error) {
  GError* err = nullptr;
  gchar* debug = nullptr;
  if (error)
    gst_message_parse_error(msg, &err, &debug);
  else
    gst_message_parse_warning(msg, &err, &debug);
  GErrorPtr owned_err(err);
  GCharPtr owned_debug(debug);
  std::string text = GST_MESSAGE_SRC_NAME(msg) != nullptr ? GST_MESSAGE_SRC_NAME(msg) : "?";
  text += ": ";
  text += err != nullptr && err->message != nullptr ? err->message : "unknown";
  return text;
}

}  // namespace

void CMediaGraph::PollBus() {
  if (!pipeline_)
    return;
  GstBusPtr bus(gst_element_get_bus(pipeline_.get()));
  while (GstMessagePtr msg{gst_bus_pop(bus.get())}) {
    switch (GST_MESSAGE_TYPE(msg.get())) {
      case GST_MESSAGE_EOS:
        at_end_ = true;
        break;
      case GST_MESSAGE_ERROR:
        // Streaming has stopped: the recording is over as far as the player
        // can play it.
        last_error_ = DescribeMessage(msg.get(), true);
        at_end_ = true;
        break;
      case GST_MESSAGE_WARNING:
        last_warning_ = DescribeMessage(msg.get(), false);
        break;
      default:
        break;
    }
  }
}

MediaResult CMediaGraph::Run() {
  if (!ready_)
    return -1;
  if (state_ != PlayerState::Paused && state_ != PlayerState::Stopped)
    return VFW_E_WRONG_STATE;
  int64_t pos = 0;
  int64_t dur = 0;
  CurrentPosition(pos);
  Duration(dur);
  if (pos == dur && pipeline_)
    SetPosition(0);
  if (rate_ != 1.0f) {
    rate_ = std::min(rate_, 2.0f);
    rate_ = std::max(rate_, 0.5f);
  }
  if (!pipeline_)
    return E_FAIL;
  if (built_ && static_cast<double>(rate_) != applied_rate_) {
    // The rate is changed by a flushing seek to the picture on screen.
    gint64 now = 0;
    if (!gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &now))
      now = pos * kNsPer100;
    if (Seek(now, rate_))
      applied_rate_ = rate_;
  }
  gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
  state_ = PlayerState::Running;
  // Sound stays centred: the chain has no balance of its own to reset.
  return S_OK;
}

MediaResult CMediaGraph::Pause() {
  if (!ready_)
    return -1;
  if (!pipeline_)
    return E_FAIL;
  gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
  state_ = PlayerState::Paused;
  return S_OK;
}

MediaResult CMediaGraph::Stop() {
  if (!ready_)
    return -1;
  if (state_ != PlayerState::Running && state_ != PlayerState::Paused)
    return VFW_E_WRONG_STATE;
  if (!pipeline_)
    return E_FAIL;
  // Stopped keeps the picture on screen and the position, like a cued graph.
  gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
  state_ = PlayerState::Stopped;
  return S_OK;
}

MediaResult CMediaGraph::Duration(int64_t& out) {
  if (!pipeline_)
    return S_OK;
  if (cached_duration_ != 0) {
    out = cached_duration_;
    return S_OK;
  }
  gint64 ns = 0;
  if (!gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &ns) || ns < 0) {
    out = 0;
    return E_FAIL;
  }
  cached_duration_ = ns / kNsPer100;
  out = cached_duration_;
  return S_OK;
}

MediaResult CMediaGraph::CurrentPosition(int64_t& out) {
  if (!pipeline_)
    return S_OK;
  PollBus();
  int64_t dur = 0;
  Duration(dur);
  if (at_end_ && dur > 0) {
    out = dur;
    return S_OK;
  }
  gint64 ns = 0;
  if (built_ && gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &ns) && ns >= 0) {
    last_position_ = ns / kNsPer100;
    if (dur > 0)
      last_position_ = std::min(last_position_, dur);
  }
  out = last_position_;
  return S_OK;
}

bool CMediaGraph::Seek(int64_t pos_ns, double rate) {
  if (!pipeline_ || !built_)
    return false;
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (!gst_element_seek(pipeline_.get(), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, pos_ns,
                        GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
    return false;
  if (state_ != PlayerState::Running)
    WaitForPreroll(kSeekTimeout);
  return true;
}

MediaResult CMediaGraph::SetPosition(int64_t pos) {
  if (!pipeline_)
    return E_FAIL;
  PollBus();
  int64_t dur = 0;
  Duration(dur);
  pos = std::max<int64_t>(pos, 0);
  if (dur > 0)
    pos = std::min(pos, dur);
  int64_t target_ns = pos * kNsPer100;
  // At the very end there is no picture left to show; the last one is shown
  // instead and the position reads as the end.
  const bool to_end = dur > 0 && pos >= dur;
  if (to_end)
    target_ns = std::max<int64_t>(dur * kNsPer100 - GST_MSECOND, 0);
  // A retired graph only takes the position: nothing would show its picture,
  // and decoding one would hold up the graph that replaces it.
  if (!retired_ && !Seek(target_ns, applied_rate_))
    return E_FAIL;
  at_end_ = to_end;
  last_position_ = pos;
  return S_OK;
}

bool CMediaGraph::FrameStep() {
  if (!pipeline_ || !built_ || !renderer1_)
    return false;
  PollBus();
  int64_t shown_ns = 0;
  int64_t length_ns = 0;
  // After an accurate seek the picture shown is clipped to the seek target:
  // its start and length then cover the rest of that picture, so start plus
  // length is the next picture's start either way.
  if (!renderer1_->ShownFrameTime(shown_ns, length_ns))
    return false;
  if (length_ns <= 0) {
    double fps = 0.0;
    for (const ProbedStream& s : parse_->Info().streams)
      if (s.kind == ProbedStream::Kind::Video && fps == 0.0)
        fps = s.fps;
    length_ns = static_cast<int64_t>(GST_SECOND / (fps > 0.0 ? fps : 30.0));
  }
  const int64_t next_ns = shown_ns + length_ns;
  int64_t dur = 0;
  Duration(dur);
  // The sound may run a little past the last picture: the pictures end with
  // the front camera's stream when the container says so.
  int64_t end_ns = dur * kNsPer100;
  for (const ProbedStream& s : parse_->Info().streams) {
    if (s.kind != ProbedStream::Kind::Video)
      continue;
    const int64_t video_ns = s.duration_ms * 1000000;
    if (video_ns > 0 && (end_ns <= 0 || video_ns < end_ns))
      end_ns = video_ns;
    break;
  }
  // Picture times in nanoseconds are rounded: a start within half a
  // millisecond of the end is the end, and the seek goes a microsecond past
  // the computed start so the rounding never keeps the current picture.
  if (end_ns > 0 && next_ns + GST_MSECOND / 2 >= end_ns)
    return false;
  if (!Seek(next_ns + GST_USECOND, applied_rate_))
    return false;
  // Past the last picture (a container whose stream end is not known): no
  // picture arrived, so the last one is brought back and the step refused.
  int64_t after_ns = 0;
  int64_t after_len = 0;
  if (state_ != PlayerState::Running && !renderer1_->ShownFrameTime(after_ns, after_len)) {
    Seek(shown_ns, applied_rate_);
    return false;
  }
  at_end_ = false;
  last_position_ = next_ns / kNsPer100;
  return true;
}

MediaResult CMediaGraph::RepaintFront() {
  if (!renderer1_)
    return S_OK;
  if (IVideoSurface* surface = renderer1_->Surface())
    surface->Redraw();
  return S_OK;
}

MediaResult CMediaGraph::RefreshVideo() {
  ApplySurfaceSizes();
  MediaResult r = S_OK;
  if (layout_ >= 1 && renderer1_)
    r = RepaintFront();
  if (layout_ == 2 && renderer2_) {
    if (IVideoSurface* surface = renderer2_->Surface())
      surface->Redraw();
  }
  return r;
}

MediaResult CMediaGraph::CurrentImage(int view, CapturedFrame& out) {
  out = CapturedFrame{};
  const CVideoRenderer* renderer = Renderer(view);
  if (renderer == nullptr)
    return S_OK;
  return renderer->CaptureNative(out) ? S_OK : E_FAIL;
}

}  // namespace vantor
