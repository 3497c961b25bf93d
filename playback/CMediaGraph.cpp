#include "playback/CMediaGraph.h"

#include <string_view>
#include <vector>

#include "playback/MediaElements.h"
#include "playback/StreamingPriority.h"

namespace vantor {
namespace {

// Building waits this long for every renderer to show its first picture.
constexpr GstClockTime kPrerollTimeout = 5 * GST_SECOND;

// The pads of an element in their stable order, each with a reference.
std::vector<GstPadPtr> PadsOf(GstElement* element) {
  std::vector<GstPadPtr> pads;
  GstIterator* it = gst_element_iterate_pads(element);
  GValue item = G_VALUE_INIT;
  for (;;) {
    const GstIteratorResult r = gst_iterator_next(it, &item);
    if (r == GST_ITERATOR_RESYNC) {
      pads.clear();
      gst_iterator_resync(it);
      continue;
    }
    if (r != GST_ITERATOR_OK)
      break;
    pads.emplace_back(GST_PAD(g_value_dup_object(&item)));
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return pads;
}

std::string PadName(GstPad* pad) {
  GCharPtr name(gst_pad_get_name(pad));
  return name ? name.get() : "";
}

}  // namespace

CMediaGraph::CMediaGraph(int layout, IVideoSurface* front, IVideoSurface* rear)
    : layout_(layout), front_(front), rear_(rear) {}

CMediaGraph::~CMediaGraph() {
  front_ = nullptr;
  rear_ = nullptr;
  Teardown();
}

void CMediaGraph::ResetForUse(uint8_t text_option) {
  ready_ = true;
  state_ = PlayerState::Empty;
  text_option_ = text_option;
}

const CVideoRenderer* CMediaGraph::Renderer(int view) const {
  if (view == 0)
    return renderer1_.get();
  if (view == 1 && layout_ == 2)
    return renderer2_.get();
  return nullptr;
}

MediaResult CMediaGraph::Open(const std::string& path) {
  if (built_)
    Teardown();
  if (path.empty())
    return 1;
  if (parse_) {
    parse_->Stop();
    parse_.reset();
  }
  // The whole path is kept: cutting a long path would open another file.
  file_name_ = path;

  GstElement* pipeline = gst_pipeline_new(nullptr);
  if (pipeline == nullptr)
    return E_FAIL;
  pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(pipeline)));
  LowerBackgroundStreaming(pipeline_.get());
  at_end_ = false;
  retired_ = false;
  last_position_ = 0;
  last_error_.clear();
  last_warning_.clear();
  applied_rate_ = 1.0;

  parse_ = std::make_unique<CStreamParseFilter>();
  if (!gst_bin_add(GST_BIN(pipeline_.get()), parse_->Element()))
    return E_FAIL;
  parse_->SetTextOption(text_option_);
  if (MediaFailed(parse_->Load(path)))
    return 1;

  video_pins_ = 0;
  for (const GstPadPtr& pad : PadsOf(parse_->Element())) {
    if (gst_pad_get_direction(pad.get()) == GST_PAD_SRC &&
        PadName(pad.get()).find("Video") != std::string::npos)
      ++video_pins_;
  }
  if (video_pins_ == 1)
    return BuildOneCamera();
  if (video_pins_ == 2)
    return BuildTwoCameras();
  return S_OK;
}

MediaResult CMediaGraph::AddFilter(GstElement* element, GstElement*& member) {
  if (element == nullptr)
    return E_FAIL;
  gst_object_ref_sink(element);
  const bool added = gst_bin_add(GST_BIN(pipeline_.get()), element);
  if (added)
    member = element;  // the pipeline holds it from now on
  gst_object_unref(element);
  return added ? S_OK : E_FAIL;
}

MediaResult CMediaGraph::AddRenderer(const char* name, IVideoSurface* surface,
                                     std::unique_ptr<CVideoRenderer>& member) {
  auto renderer = std::make_unique<CVideoRenderer>(name, surface);
  if (renderer->Element() == nullptr)
    return E_FAIL;
  if (!gst_bin_add(GST_BIN(pipeline_.get()), renderer->Element()))
    return E_FAIL;
  member = std::move(renderer);
  return S_OK;
}

// 0: no sound; 1 to 999: compressed sound (AAC decoder needed); 1000 and more:
// PCM, which goes to the audio renderer directly.
int CMediaGraph::AudioValue() const {
  int value = 0;
  for (const GstPadPtr& pad : PadsOf(parse_->Element())) {
    if (PadName(pad.get()).find("Audio") == std::string::npos)
      continue;
    GstCaps* offered = parse_->OfferedCaps(pad.get());
    const bool pcm = offered != nullptr && !gst_caps_is_empty(offered) &&
                     gst_structure_has_name(gst_caps_get_structure(offered, 0), "audio/x-raw");
    value += pcm ? 1001 : 1;
  }
  return value;
}

MediaResult CMediaGraph::AddAudioFilters(int audio_value, const char* decoder_name) {
  if (audio_value <= 0)
    return S_OK;
  if (audio_value < 1000) {
    const MediaResult r = AddFilter(MakeAacDecoder(decoder_name), audio_decoder_);
    if (MediaFailed(r))
      return r;
  }
  // Without an audio renderer the recording plays without sound.
  if (!MediaFailed(AddFilter(MakeAudioRenderer("DirectSound Audio Renderer"), audio_renderer_)))
    SetRendererVolume(audio_renderer_, volume_);
  return S_OK;
}

void CMediaGraph::ConnectAudio(int audio_value) {
  if (audio_value <= 0 || audio_renderer_ == nullptr)
    return;
  if (audio_value < 1000) {
    ConnectFilters(parse_->Element(), audio_decoder_);
    ConnectFilters(audio_decoder_, audio_renderer_);
  } else {
    ConnectFilters(parse_->Element(), audio_renderer_);
  }
}

// Up to three pin pairs are tried: free output pads of `upstream` against free
// input pads of `downstream`, in pad order. A pair whose media types cannot
// meet is a failed attempt (the parse filter's pads offer the type of their
// stream before any data flows). 1 when a pair was linked, 0 after the third
// failed attempt, E_FAIL when no pair could be tried successfully.
int CMediaGraph::ConnectFilters(GstElement* upstream, GstElement* downstream) {
  if (!pipeline_)
    return -1;
  if (upstream == nullptr || downstream == nullptr)
    return E_FAIL;
  int attempts = 0;
  const auto down_pads = PadsOf(downstream);
  for (const GstPadPtr& out : PadsOf(upstream)) {
    if (gst_pad_get_direction(out.get()) != GST_PAD_SRC || gst_pad_is_linked(out.get()))
      continue;
    for (const GstPadPtr& in : down_pads) {
      if (gst_pad_get_direction(in.get()) != GST_PAD_SINK || gst_pad_is_linked(in.get()))
        continue;
      if (++attempts > 3)
        return 0;
      GstCaps* offered = parse_ ? parse_->OfferedCaps(out.get()) : nullptr;
      GstCapsPtr out_caps(offered != nullptr ? gst_caps_ref(offered)
                                             : gst_pad_query_caps(out.get(), nullptr));
      GstCapsPtr in_caps(gst_pad_query_caps(in.get(), nullptr));
      if (!gst_caps_can_intersect(out_caps.get(), in_caps.get()))
        continue;
      if (gst_pad_link(out.get(), in.get()) == GST_PAD_LINK_OK)
        return 1;
    }
  }
  return E_FAIL;
}

MediaResult CMediaGraph::BuildOneCamera() {
  const int audio = AudioValue();
  MediaResult r = AddAudioFilters(audio, "COREAAC AUDIO");
  if (MediaFailed(r))
    return r;
  if (MediaFailed(r = AddFilter(MakeVideoDecoder("FFDShow Decoder1", 1), decoder1_)))
    return r;
  if (MediaFailed(r = AddFilter(MakeColourConverter("Color Space Convertor 1"), converter1_)))
    return r;
  if (MediaFailed(r = AddRenderer("Mixing Renderer9", front_, renderer1_)))
    return r;
  return ConnectAndCue(audio);
}

MediaResult CMediaGraph::BuildTwoCameras() {
  const int audio = AudioValue();
  MediaResult r = AddAudioFilters(audio, "CoreAAC Decoder");
  if (MediaFailed(r))
    return r;
  if (MediaFailed(r = AddFilter(MakeVideoDecoder("FFDShow Decoder1", 2), decoder1_)))
    return r;
  if (MediaFailed(r = AddFilter(MakeVideoDecoder("FFDShow Decoder2", 2), decoder2_)))
    return r;
  if (MediaFailed(r = AddFilter(MakeColourConverter("Color Space Convertor 1"), converter1_)))
    return r;
  if (MediaFailed(r = AddFilter(MakeColourConverter("Color Space Convertor 2"), converter2_)))
    return r;
  if (MediaFailed(r = AddRenderer("Mixing Renderer9-1", front_, renderer1_)))
    return r;
  if (MediaFailed(r = AddRenderer("Mixing Renderer9-2", rear_, renderer2_)))
    return r;
  return ConnectAndCue(audio);
}

// Connects what the build added (the sound, then each camera's decoder,
// converter and renderer in turn) and cues the graph on its first pictures.
MediaResult CMediaGraph::ConnectAndCue(int audio) {
  ApplySurfaceSizes();
  cached_duration_ = 0;
  ConnectAudio(audio);
  ConnectFilters(parse_->Element(), decoder1_);
  ConnectFilters(decoder1_, converter1_);
  ConnectFilters(converter1_, renderer1_->Element());
  if (GstPadPtr pad = PictureQueueInput(converter1_))
    renderer1_->ConvertAheadAt(pad.get());
  if (renderer2_) {
    ConnectFilters(parse_->Element(), decoder2_);
    ConnectFilters(decoder2_, converter2_);
    ConnectFilters(converter2_, renderer2_->Element());
    if (GstPadPtr pad = PictureQueueInput(converter2_))
      renderer2_->ConvertAheadAt(pad.get());
  }
  StopWhenReady();
  int64_t duration = 0;
  Duration(duration);
  built_ = true;
  return S_OK;
}

// Cue the graph: every renderer receives its first picture and the graph
// rests paused there, which is what "stopped" means for this player.
void CMediaGraph::StopWhenReady() {
  gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
  WaitForPreroll(kPrerollTimeout);
  state_ = PlayerState::Stopped;
}

void CMediaGraph::WaitForPreroll(GstClockTime timeout) {
  gst_element_get_state(pipeline_.get(), nullptr, nullptr, timeout);
  PollBus();
}

// Pictures are scaled to the surface when the surface is smaller than the
// picture; a larger surface stretches the native picture itself.
void CMediaGraph::ApplySurfaceSizes() {
  if (!parse_)
    return;
  int index = 0;
  for (const ProbedStream& s : parse_->Info().streams) {
    if (s.kind != ProbedStream::Kind::Video)
      continue;
    CVideoRenderer* renderer = index == 0 ? renderer1_.get() : renderer2_.get();
    if (index++ > 1 || renderer == nullptr)
      continue;
    int w = 0;
    int h = 0;
    if (IVideoSurface* surface = renderer->Surface())
      surface->SurfaceSize(w, h);
    if (w <= 0 || h <= 0 || (w >= s.width && h >= s.height))
      w = h = 0;
    renderer->SetTargetSize(w, h);
  }
}

void CMediaGraph::Retire() {
  retired_ = true;
  if (renderer1_)
    renderer1_->Detach();
  if (renderer2_)
    renderer2_->Detach();
}

void CMediaGraph::Teardown() {
  if (!pipeline_)
    return;
  // GStreamer elements cannot leave a pipeline that is streaming: the
  // pipeline is shut down first, which also releases the file.
  gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  state_ = PlayerState::Stopped;
  GstBin* bin = GST_BIN(pipeline_.get());
  auto remove = [bin](GstElement*& e) {
    if (e != nullptr && GST_OBJECT_PARENT(e) == GST_OBJECT(bin))
      gst_bin_remove(bin, e);
    e = nullptr;
  };
  auto remove_renderer = [&remove](std::unique_ptr<CVideoRenderer>& r) {
    if (!r)
      return;
    r->Detach();
    GstElement* e = r->Element();
    remove(e);
    r.reset();
  };
  remove(audio_renderer_);
  remove_renderer(renderer1_);
  remove_renderer(renderer2_);
  remove(decoder1_);
  remove(decoder2_);
  remove(audio_decoder_);
  if (parse_) {
    GstElement* e = parse_->Element();
    remove(e);
    parse_.reset();
  }
  remove(converter1_);
  remove(converter2_);
  RemoveIdleFilters();
  pipeline_.reset();
  built_ = false;
  at_end_ = false;
}

// Whatever else is left in the pipeline with no linked pad goes too.
void CMediaGraph::RemoveIdleFilters() {
  std::vector<GstElementPtr> idle;
  GstIterator* it = gst_bin_iterate_elements(GST_BIN(pipeline_.get()));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    auto* e = GST_ELEMENT(g_value_get_object(&item));
    bool linked = false;
    for (const GstPadPtr& pad : PadsOf(e))
      linked = linked || gst_pad_is_linked(pad.get());
    if (!linked)
      idle.emplace_back(GST_ELEMENT(gst_object_ref(e)));
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  for (const GstElementPtr& e : idle)
    gst_bin_remove(GST_BIN(pipeline_.get()), e.get());
}

double CMediaGraph::OutputVolume() const {
  if (audio_renderer_ == nullptr)
    return -1.0;
  GstElementPtr v(gst_bin_get_by_name(GST_BIN(audio_renderer_), "volume"));
  double volume = -1.0;
  if (v)
    g_object_get(v.get(), "volume", &volume, nullptr);
  return volume;
}

std::vector<std::string> CMediaGraph::ElementNames() const {
  std::vector<std::string> names;
  if (!pipeline_)
    return names;
  GstIterator* it = gst_bin_iterate_elements(GST_BIN(pipeline_.get()));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    names.emplace_back(GST_OBJECT_NAME(g_value_get_object(&item)));
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return names;
}

void CMediaGraph::SetVolume(double volume) {
  volume_ = volume;
  SetRendererVolume(audio_renderer_, volume);
}

}  // namespace vantor
