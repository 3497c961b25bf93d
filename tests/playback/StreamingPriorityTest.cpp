#include "playback/StreamingPriority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "playback/GstHandles.h"

namespace vantor {
namespace {

int OwnNiceness() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// Plays fakesrc ! queue ! fakesink to the end and returns the niceness of
// the queue's streaming thread, read while it pushed a buffer.
int QueueThreadNiceness(bool marked) {
  GstElementPtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
  GstElement* src = gst_element_factory_make("fakesrc", nullptr);
  GstElement* queue = gst_element_factory_make("queue", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  g_object_set(src, "num-buffers", 3, nullptr);
  gst_bin_add_many(GST_BIN(pipeline.get()), src, queue, sink, nullptr);
  EXPECT_TRUE(gst_element_link_many(src, queue, sink, nullptr));
  if (marked)
    MarkBackgroundStreaming(queue);
  LowerBackgroundStreaming(pipeline.get());

  std::atomic<int> seen{-100};
  GstPadPtr sink_pad(gst_element_get_static_pad(sink, "sink"));
  gst_pad_add_probe(
      sink_pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo*, gpointer data) {
        static_cast<std::atomic<int>*>(data)->store(OwnNiceness());
        return GST_PAD_PROBE_OK;
      },
      &seen, nullptr);
  gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
  GstBusPtr bus(gst_element_get_bus(pipeline.get()));
  GstMessagePtr end(gst_bus_timed_pop_filtered(
      bus.get(), 5 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
  EXPECT_TRUE(end && GST_MESSAGE_TYPE(end.get()) == GST_MESSAGE_EOS);
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  return seen.load();
}

// Marked and unmarked pipelines in turn: a lowered thread must never come
// back to serve an unmarked element (GStreamer's own pool reuses threads).
TEST(StreamingPriorityTest, OnlyMarkedElementsStreamOnLoweredThreads) {
  if (!gst_is_initialized())
    gst_init(nullptr, nullptr);
  const int own = OwnNiceness();
  for (bool marked : {true, false, true, false, false}) {
    SCOPED_TRACE(marked ? "marked" : "unmarked");
    EXPECT_EQ(QueueThreadNiceness(marked), marked ? std::min(own + kBackgroundNiceness, 19) : own);
  }
}

}  // namespace
}  // namespace vantor
