#include "playback/MediaElements.h"

#include <initializer_list>
#include <vector>

#include "playback/GstHandles.h"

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

GstElement* MakeVideoDecoder(const char* name) {
  std::vector<GstElement*> e;
  GstElement* bin = MakeChain(name, {{"queue"}, {"h264parse"}, {"avdec_h264"}}, &e);
  if (bin != nullptr)
    ConfigureBranchQueue(e[0]);
  return bin;
}

GstElement* MakeColourConverter(const char* name) {
  std::vector<GstElement*> e;
  GstElement* bin = MakeChain(name,
                              {{"videoscale"},
                               {"capsfilter", "size"},
                               {"videobalance"},
                               {"videoconvert"},
                               {"capsfilter"},
                               {"queue"}},
                              &e);
  if (bin == nullptr)
    return nullptr;
  // Stretch to the surface, as the surface fills its whole area.
  g_object_set(e[0], "add-borders", FALSE, nullptr);
  GstCapsPtr format(gst_caps_from_string("video/x-raw,format=BGRx"));
  g_object_set(e[4], "caps", format.get(), nullptr);
  // The converted pictures are small; a few are enough to keep the converter
  // and the sink on separate threads.
  g_object_set(e[5], "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time",
               static_cast<guint64>(0), nullptr);
  return bin;
}

void SetConverterSize(GstElement* converter, int width, int height) {
  if (converter == nullptr)
    return;
  GstElementPtr size(gst_bin_get_by_name(GST_BIN(converter), "size"));
  if (!size)
    return;
  GstCapsPtr caps(width > 0 && height > 0
                      ? gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height",
                                            G_TYPE_INT, height, "pixel-aspect-ratio",
                                            GST_TYPE_FRACTION, 1, 1, nullptr)
                      : gst_caps_new_empty_simple("video/x-raw"));
  GstCaps* current = nullptr;
  g_object_get(size.get(), "caps", &current, nullptr);
  GstCapsPtr old(current);
  if (old && gst_caps_is_equal(old.get(), caps.get()))
    return;
  g_object_set(size.get(), "caps", caps.get(), nullptr);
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

void SetRendererVolume(GstElement* audio_renderer, double volume) {
  if (audio_renderer == nullptr)
    return;
  GstElementPtr v(gst_bin_get_by_name(GST_BIN(audio_renderer), "volume"));
  if (v)
    g_object_set(v.get(), "volume", volume, nullptr);
}

}  // namespace vantor
