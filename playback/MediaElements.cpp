#include "playback/MediaElements.h"

#include <algorithm>
#include <initializer_list>
#include <thread>
#include <vector>

#include "playback/GstHandles.h"
#include "playback/StreamingPriority.h"

namespace vantor {
namespace {

// A bin of the named factories linked in a row, with ghost pads "sink" and
// "src" where the first and last element have them.
struct Part {
  const char* factory;
  const char* name = nullptr;  // child name; null lets GStreamer choose
};

GstElement* MakeChain(const char* name, std::initializer_list<Part> parts,
                      std::vector<GstElement*>* elements = nullptr) {
  GstElement* bin = gst_bin_new(name);
  GstElement* first = nullptr;
  GstElement* last = nullptr;
  for (const Part& part : parts) {
    GstElement* e = gst_element_factory_make(part.factory, part.name);
    if (e == nullptr) {
      gst_object_unref(gst_object_ref_sink(bin));
      return nullptr;
    }
    gst_bin_add(GST_BIN(bin), e);
    if (last != nullptr && !gst_element_link(last, e)) {
      gst_object_unref(gst_object_ref_sink(bin));
      return nullptr;
    }
    if (first == nullptr)
      first = e;
    last = e;
    if (elements != nullptr)
      elements->push_back(e);
  }
  if (GstPadPtr sink{gst_element_get_static_pad(first, "sink")})
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", sink.get()));
  if (GstPadPtr src{gst_element_get_static_pad(last, "src")})
    gst_element_add_pad(bin, gst_ghost_pad_new("src", src.get()));
  return bin;
}

// Queues at the head of a branch decouple it from the demuxer's thread. They
// are bounded by time (enough for a recording's interleaving), not by count.
void ConfigureBranchQueue(GstElement* queue) {
  g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
               static_cast<guint64>(3 * GST_SECOND), nullptr);
}

}  // namespace

namespace {
constexpr const char* kPictureQueue = "pictures";
}  // namespace

GstElement* MakeVideoDecoder(const char* name, int cameras) {
  std::vector<GstElement*> e;
  GstElement* bin = MakeChain(name, {{"queue"}, {"h264parse"}, {"avdec_h264"}}, &e);
  if (bin == nullptr)
    return nullptr;
  ConfigureBranchQueue(e[0]);
  MarkBackgroundStreaming(e[0]);
  // The cameras decode side by side, each in its own streaming thread: the
  // processors are shared out between them instead of every decoder starting
  // a thread per processor. Frame threads on a processor that another
  // camera's decoder already keeps busy only add hand-over cost.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = std::max(1u, processors / static_cast<unsigned>(std::max(1, cameras)));
  g_object_set(e[2], "max-threads", static_cast<gint>(threads), nullptr);
  return bin;
}

GstElement* MakeColourConverter(const char* name) {
  std::vector<GstElement*> e;
  GstElement* bin =
      MakeChain(name, {{"videobalance"}, {"videoconvert"}, {"queue", kPictureQueue}}, &e);
  if (bin == nullptr)
    return nullptr;
  // Pictures wait here for their time at the renderer, decoupled from the
  // decoder's thread; a few are enough.
  g_object_set(e[2], "max-size-buffers", 12u, "max-size-bytes", 0u, "max-size-time",
               static_cast<guint64>(0), nullptr);
  return bin;
}

GstElement* MakeAacDecoder(const char* name) {
  std::vector<GstElement*> e;
  GstElement* bin = MakeChain(name, {{"queue"}, {"aacparse"}, {"avdec_aac"}}, &e);
  if (bin != nullptr)
    ConfigureBranchQueue(e[0]);
  return bin;
}

GstElement* MakeAudioRenderer(const char* name) {
  std::vector<GstElement*> e;
  GstElement* bin = MakeChain(
      name,
      {{"queue"}, {"audioconvert"}, {"audioresample"}, {"volume", "volume"}, {"autoaudiosink"}},
      &e);
  if (bin == nullptr)
    return nullptr;
  ConfigureBranchQueue(e[0]);
  return bin;
}

GstPadPtr PictureQueueInput(GstElement* colour_converter) {
  if (colour_converter == nullptr)
    return nullptr;
  GstElementPtr queue(gst_bin_get_by_name(GST_BIN(colour_converter), kPictureQueue));
  return GstPadPtr(queue ? gst_element_get_static_pad(queue.get(), "sink") : nullptr);
}

void SetRendererVolume(GstElement* audio_renderer, double volume) {
  if (audio_renderer == nullptr)
    return;
  GstElementPtr v(gst_bin_get_by_name(GST_BIN(audio_renderer), "volume"));
  if (v)
    g_object_set(v.get(), "volume", volume, nullptr);
}

}  // namespace vantor
