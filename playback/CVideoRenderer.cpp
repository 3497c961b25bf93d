#include "playback/CVideoRenderer.h"

#include <gst/video/video.h>

#include <utility>

namespace vantor {
namespace {

// Late pictures beyond this are dropped by the sink rather than shown late.
constexpr gint64 kMaxLatenessNs = 20 * GST_MSECOND;
// Pixel buffers kept for reuse: enough for every picture converted ahead and
// waiting in the queue before the renderer, plus the ones on screen.
constexpr std::size_t kSpareBuffers = 16;

// The key under which a picture carries its conversion for the surface.
GQuark PreparedQuark() {
  static const GQuark quark = g_quark_from_static_string("vantor-prepared-picture");
  return quark;
}

// Answers the sink's allocation query: a video buffer pool that pads and
// aligns as the decoder asks (it then decodes straight into the buffers
// that travel downstream) and the video meta that describes such buffers.
GstPadProbeReturn AnswerAllocation(GstPad*, GstPadProbeInfo* info, gpointer) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  if (GST_QUERY_TYPE(query) != GST_QUERY_ALLOCATION)
    return GST_PAD_PROBE_OK;
  GstCaps* offered = nullptr;
  gboolean need_pool = FALSE;
  gst_query_parse_allocation(query, &offered, &need_pool);
  GstVideoInfo video;
  if (offered != nullptr && gst_video_info_from_caps(&video, offered) &&
      gst_query_get_n_allocation_pools(query) == 0) {
    GstBufferPool* pool = gst_video_buffer_pool_new();
    gst_query_add_allocation_pool(query, pool, static_cast<guint>(video.size), 0, 0);
    gst_object_unref(pool);
  }
  gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
  return GST_PAD_PROBE_HANDLED;
}

// Converts the sample's picture for a target size packed as the renderer
// keeps it (width in the high 32 bits, height in the low; 0 x 0: native).
bool ConvertForSize(PictureConverter& converter, GstSample* sample, uint64_t size,
                    std::vector<uint8_t>& pixels, int& width, int& height) {
  return converter.Convert(sample, static_cast<int>(static_cast<uint32_t>(size >> 32)),
                           static_cast<int>(static_cast<uint32_t>(size)), pixels, width, height);
}

}  // namespace

// The hand-over from the streaming thread to the UI thread: the newest picture
// waits here; one idle call at a time takes it to the surface. Pixel memory
// of pictures that ended comes back here for reuse.
struct CVideoRenderer::Mailbox : std::enable_shared_from_this<Mailbox> {
  std::mutex mutex;
  IVideoSurface* surface = nullptr;
  std::shared_ptr<const VideoFrame> latest;
  bool pending = false;
  uint64_t delivered = 0;
  uint64_t replaced = 0;
  std::vector<std::vector<uint8_t>> spare;

  std::vector<uint8_t> TakeBuffer() {
    std::lock_guard lock(mutex);
    if (spare.empty())
      return {};
    std::vector<uint8_t> b = std::move(spare.back());
    spare.pop_back();
    return b;
  }
  std::function<void(std::vector<uint8_t>&&)> Recycler() {
    std::weak_ptr<Mailbox> weak = weak_from_this();
    return [weak](std::vector<uint8_t>&& pixels) {
      if (auto box = weak.lock()) {
        std::lock_guard lock(box->mutex);
        if (box->spare.size() < kSpareBuffers)
          box->spare.push_back(std::move(pixels));
      }
    };
  }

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

// A picture converted ahead for the surface, riding on its buffer until the
// sink hands it over. The buffer's time and the target size it was made for
// are checked at the hand-over: pooled buffers come back, and the surface
// may have been resized since.
struct CVideoRenderer::Prepared {
  GstClockTime pts = GST_CLOCK_TIME_NONE;
  uint64_t target_size = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::function<void(std::vector<uint8_t>&&)> recycle;

  ~Prepared() {
    if (recycle && !pixels.empty())
      recycle(std::move(pixels));
  }
  static void Destroy(gpointer data) { delete static_cast<Prepared*>(data); }
};

CVideoRenderer::CVideoRenderer(const char* graph_name, IVideoSurface* surface)
    : sink_(GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", graph_name)))),
      mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->surface = surface;
  if (!sink_)
    return;
  g_object_set(sink_.get(), "sync", TRUE, "qos", TRUE, "max-lateness", kMaxLatenessNs,
               "enable-last-sample", TRUE, "max-buffers", 2u, "drop", FALSE, nullptr);
  GstCapsPtr caps(gst_caps_from_string("video/x-raw,format={I420,NV12,Y42B,Y444,BGRx}"));
  gst_app_sink_set_caps(GST_APP_SINK(sink_.get()), caps.get());
  // Pictures are read through their video meta (the layout a decoder gives
  // its own frames, padded rows included): saying so lets the decoder hand
  // over the frames it decoded into instead of copying each one out.
  if (GstPadPtr pad{gst_element_get_static_pad(sink_.get(), "sink")})
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, &AnswerAllocation, nullptr,
                      nullptr);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = &CVideoRenderer::OnNewPreroll;
  callbacks.new_sample = &CVideoRenderer::OnNewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink_.get()), &callbacks, this, nullptr);
}

CVideoRenderer::~CVideoRenderer() {
  Detach();
  if (sink_) {
    // The sink is stopped by now (the graph shuts its pipeline down first);
    // clearing the callbacks keeps a late call from reaching this object.
    GstAppSinkCallbacks none{};
    gst_app_sink_set_callbacks(GST_APP_SINK(sink_.get()), &none, nullptr, nullptr);
  }
}

IVideoSurface* CVideoRenderer::Surface() const {
  std::lock_guard lock(mailbox_->mutex);
  return mailbox_->surface;
}

void CVideoRenderer::SetTargetSize(int width, int height) {
  target_size_ = (uint64_t{static_cast<uint32_t>(width)} << 32) | static_cast<uint32_t>(height);
}

void CVideoRenderer::Detach() {
  std::shared_ptr<const VideoFrame> dropped;  // ends after the lock: it recycles itself
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->surface = nullptr;
  dropped.swap(mailbox_->latest);
}

void CVideoRenderer::ConvertAheadAt(GstPad* pad) {
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CVideoRenderer::OnPictureAhead, this, nullptr);
}

GstPadProbeReturn CVideoRenderer::OnPictureAhead(GstPad* pad, GstPadProbeInfo* info,
                                                 gpointer data) {
  auto* self = static_cast<CVideoRenderer*>(data);
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  if (buffer == nullptr)
    return GST_PAD_PROBE_OK;
  // Whatever an earlier life of this buffer carried goes first.
  gst_mini_object_set_qdata(GST_MINI_OBJECT(buffer), PreparedQuark(), nullptr, nullptr);
  if (self->Surface() == nullptr)
    return GST_PAD_PROBE_OK;
  GstCapsPtr caps(gst_pad_get_current_caps(pad));
  if (!caps)
    return GST_PAD_PROBE_OK;
  GstSamplePtr sample(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
  auto prepared = std::make_unique<Prepared>();
  prepared->pts = GST_BUFFER_PTS(buffer);
  prepared->target_size = self->target_size_;
  prepared->pixels = self->mailbox_->TakeBuffer();
  prepared->recycle = self->mailbox_->Recycler();
  if (!ConvertForSize(self->ahead_converter_, sample.get(), prepared->target_size, prepared->pixels,
                      prepared->width, prepared->height))
    return GST_PAD_PROBE_OK;
  gst_mini_object_set_qdata(GST_MINI_OBJECT(buffer), PreparedQuark(), prepared.release(),
                            &Prepared::Destroy);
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

// Streaming thread, at the picture's time: convert it to the surface's size,
// keep only the newest, and make sure one idle call on the UI thread's main
// loop will take it.
void CVideoRenderer::Deliver(GstSample* sample) {
  if (Surface() == nullptr)
    return;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  const uint64_t size = target_size_;
  std::vector<uint8_t> pixels;
  int w = 0;
  int h = 0;
  // The picture converted ahead, when it is this picture at this size; else
  // it is converted now.
  std::unique_ptr<Prepared> prepared(buffer == nullptr
                                         ? nullptr
                                         : static_cast<Prepared*>(gst_mini_object_steal_qdata(
                                               GST_MINI_OBJECT(buffer), PreparedQuark())));
  if (prepared && prepared->pts == GST_BUFFER_PTS(buffer) && prepared->target_size == size) {
    pixels = std::move(prepared->pixels);
    w = prepared->width;
    h = prepared->height;
  } else {
    pixels = mailbox_->TakeBuffer();
    if (!ConvertForSize(converter_, sample, size, pixels, w, h))
      return;
  }
  prepared.reset();
  int64_t stream_time = -1;
  const GstSegment* segment = gst_sample_get_segment(sample);
  if (buffer != nullptr && segment != nullptr && segment->format == GST_FORMAT_TIME &&
      GST_BUFFER_PTS_IS_VALID(buffer)) {
    const guint64 t = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (GST_CLOCK_TIME_IS_VALID(t))
      stream_time = static_cast<int64_t>(t);
  }
  std::shared_ptr<const VideoFrame> frame = std::make_shared<const VideoFrame>(
      w, h, w * 4, std::move(pixels), stream_time, mailbox_->Recycler());
  // A replaced picture ends after the lock is released: it recycles itself.
  std::shared_ptr<const VideoFrame> replaced;
  std::lock_guard lock(mailbox_->mutex);
  if (mailbox_->surface == nullptr)
    return;
  if (mailbox_->latest)
    ++mailbox_->replaced;
  replaced = std::exchange(mailbox_->latest, std::move(frame));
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
  if (!shown)
    return false;
  PictureConverter converter;
  CapturedFrame frame;
  if (!converter.Convert(shown.get(), 0, 0, frame.pixels, frame.width, frame.height))
    return false;
  out = std::move(frame);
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
