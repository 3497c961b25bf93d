#include "playback/CVideoRenderer.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cstring>

namespace vantor {
namespace {

// Decoded pictures kept at native size: the one on screen is at most the
// converter's output queue (3) plus the two elements in between ahead of the
// newest one seen.
constexpr std::size_t kNativeKept = 8;
// Late pictures beyond this are dropped by the sink rather than shown late.
constexpr gint64 kMaxLatenessNs = 20 * GST_MSECOND;

}  // namespace

// The hand-over from the streaming thread to the UI thread: the newest picture
// waits here; one idle call at a time takes it to the surface.
struct CVideoRenderer::Mailbox {
  std::mutex mutex;
  IVideoSurface* surface = nullptr;
  std::shared_ptr<const VideoFrame> latest;
  bool pending = false;
  uint64_t delivered = 0;
  uint64_t replaced = 0;

  static gboolean Dispatch(gpointer data) {
    auto& box = **static_cast<std::shared_ptr<Mailbox>*>(data);
    std::shared_ptr<const VideoFrame> frame;
    IVideoSurface* surface = nullptr;
    {
      std::lock_guard lock(box.mutex);
      box.pending = false;
      frame = std::move(box.latest);
      surface = box.surface;
      if (frame && surface != nullptr)
        ++box.delivered;
    }
    if (frame && surface != nullptr)
      surface->ShowFrame(std::move(frame));
    return G_SOURCE_REMOVE;
  }
  static void Release(gpointer data) { delete static_cast<std::shared_ptr<Mailbox>*>(data); }
};

CVideoRenderer::CVideoRenderer(const char* graph_name, IVideoSurface* surface)
    : sink_(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", graph_name)))),
      mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->surface = surface;
  if (!sink_)
    return;
  g_object_set(sink_.get(), "sync", TRUE, "qos", TRUE, "max-lateness", kMaxLatenessNs,
               "enable-last-sample", TRUE, "max-buffers", 2u, "drop", FALSE, nullptr);
  GstCapsPtr caps(gst_caps_from_string("video/x-raw,format=BGRx"));
  gst_app_sink_set_caps(GST_APP_SINK(sink_.get()), caps.get());
  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = &CVideoRenderer::OnNewPreroll;
  callbacks.new_sample = &CVideoRenderer::OnNewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink_.get()), &callbacks, this, nullptr);
}

CVideoRenderer::~CVideoRenderer() {
  Detach();
  if (sink_) {
    GstAppSinkCallbacks none{};
    gst_app_sink_set_callbacks(GST_APP_SINK(sink_.get()), &none, nullptr, nullptr);
  }
  if (watched_pad_ != nullptr) {
    gst_pad_remove_probe(watched_pad_, probe_id_);
    gst_object_unref(watched_pad_);
  }
}

IVideoSurface* CVideoRenderer::Surface() const {
  std::lock_guard lock(mailbox_->mutex);
  return mailbox_->surface;
}

void CVideoRenderer::Detach() {
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->surface = nullptr;
  mailbox_->latest.reset();
}

void CVideoRenderer::WatchNativeFrames(GstPad* pad) {
  if (pad == nullptr || watched_pad_ != nullptr)
    return;
  watched_pad_ = GST_PAD(gst_object_ref(pad));
  probe_id_ = gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CVideoRenderer::OnNativeBuffer,
                                this, nullptr);
}

GstPadProbeReturn CVideoRenderer::OnNativeBuffer(GstPad* pad, GstPadProbeInfo* info,
                                                 gpointer self) {
  auto* renderer = static_cast<CVideoRenderer*>(self);
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (buffer == nullptr || caps == nullptr) {
    if (caps != nullptr)
      gst_caps_unref(caps);
    return GST_PAD_PROBE_OK;
  }
  auto sample = ShareSample(gst_sample_new(buffer, caps, nullptr, nullptr));
  gst_caps_unref(caps);
  std::lock_guard lock(renderer->native_mutex_);
  renderer->native_.push_back(std::move(sample));
  while (renderer->native_.size() > kNativeKept)
    renderer->native_.pop_front();
  return GST_PAD_PROBE_OK;
}

GstFlowReturn CVideoRenderer::OnNewPreroll(GstAppSink* sink, gpointer self) {
  GstSamplePtr sample(gst_app_sink_pull_preroll(sink));
  if (sample)
    static_cast<CVideoRenderer*>(self)->Deliver(sample.get());
  return GST_FLOW_OK;
}

GstFlowReturn CVideoRenderer::OnNewSample(GstAppSink* sink, gpointer self) {
  GstSamplePtr sample(gst_app_sink_pull_sample(sink));
  if (sample)
    static_cast<CVideoRenderer*>(self)->Deliver(sample.get());
  return GST_FLOW_OK;
}

// Streaming thread: keep only the newest picture and make sure one idle call
// on the UI thread's main loop will take it.
void CVideoRenderer::Deliver(GstSample* sample) {
  auto frame = VideoFrame::FromSample(sample);
  if (!frame)
    return;
  std::lock_guard lock(mailbox_->mutex);
  if (mailbox_->surface == nullptr)
    return;
  if (mailbox_->latest)
    ++mailbox_->replaced;
  mailbox_->latest = std::move(frame);
  if (mailbox_->pending)
    return;
  mailbox_->pending = true;
  g_idle_add_full(G_PRIORITY_DEFAULT, &Mailbox::Dispatch, new std::shared_ptr<Mailbox>(mailbox_),
                  &Mailbox::Release);
}

bool CVideoRenderer::ShownFrameTime(int64_t& stream_time_ns, int64_t& duration_ns) const {
  if (!sink_)
    return false;
  GstSamplePtr shown(gst_base_sink_get_last_sample(GST_BASE_SINK(sink_.get())));
  if (!shown)
    return false;
  GstBuffer* buffer = gst_sample_get_buffer(shown.get());
  const GstSegment* segment = gst_sample_get_segment(shown.get());
  if (buffer == nullptr || segment == nullptr || segment->format != GST_FORMAT_TIME ||
      !GST_BUFFER_PTS_IS_VALID(buffer))
    return false;
  const guint64 t = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
  if (!GST_CLOCK_TIME_IS_VALID(t))
    return false;
  stream_time_ns = static_cast<int64_t>(t);
  duration_ns =
      GST_BUFFER_DURATION_IS_VALID(buffer) ? static_cast<int64_t>(GST_BUFFER_DURATION(buffer)) : -1;
  return true;
}

bool CVideoRenderer::CaptureNative(CapturedFrame& out) const {
  if (!sink_)
    return false;
  GstSamplePtr shown(gst_base_sink_get_last_sample(GST_BASE_SINK(sink_.get())));
  GstBuffer* shown_buffer = shown ? gst_sample_get_buffer(shown.get()) : nullptr;
  if (shown_buffer == nullptr)
    return false;
  const GstClockTime pts = GST_BUFFER_PTS(shown_buffer);

  std::shared_ptr<GstSample> native;
  {
    std::lock_guard lock(native_mutex_);
    for (auto it = native_.rbegin(); it != native_.rend() && !native; ++it) {
      GstBuffer* b = gst_sample_get_buffer(it->get());
      if (b != nullptr && GST_BUFFER_PTS(b) == pts)
        native = *it;
    }
  }
  if (!native)
    return false;

  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(native.get())))
    return false;
  const int width = GST_VIDEO_INFO_WIDTH(&info);
  const int height = GST_VIDEO_INFO_HEIGHT(&info);
  GstCapsPtr to(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                    G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr));
  GError* err = nullptr;
  GstSamplePtr converted(gst_video_convert_sample(native.get(), to.get(), 5 * GST_SECOND, &err));
  GErrorPtr error(err);
  auto frame = VideoFrame::FromSample(converted.get());
  if (!frame || frame->width() != width || frame->height() != height)
    return false;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * width * 4,
                frame->data() + static_cast<std::size_t>(y) * frame->stride(),
                static_cast<std::size_t>(width) * 4);
  }
  return true;
}

CVideoRenderer::Stats CVideoRenderer::GetStats() const {
  Stats s;
  {
    std::lock_guard lock(mailbox_->mutex);
    s.delivered = mailbox_->delivered;
    s.replaced = mailbox_->replaced;
  }
  if (sink_) {
    GstStructure* st = nullptr;
    g_object_get(sink_.get(), "stats", &st, nullptr);
    if (st != nullptr) {
      guint64 v = 0;
      if (gst_structure_get_uint64(st, "rendered", &v))
        s.rendered = v;
      if (gst_structure_get_uint64(st, "dropped", &v))
        s.late = v;
      gst_structure_free(st);
    }
  }
  return s;
}

}  // namespace vantor
