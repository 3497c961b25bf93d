#pragma once
// The renderer of one camera: an appsink that receives the decoded pictures
// at their native size, in time with the clock, scales and converts each one
// to the surface's size in one pass, and hands the newest to the UI thread,
// where its surface shows it. The picture it holds last is also the one
// captured, converted at its native size.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/GstHandles.h"
#include "playback/IVideoSurface.h"
#include "playback/PictureConverter.h"
#include "playback/VideoFrame.h"

namespace vantor {

class CVideoRenderer {
 public:
  CVideoRenderer(const char* graph_name, IVideoSurface* surface);
  ~CVideoRenderer();
  CVideoRenderer(const CVideoRenderer&) = delete;
  CVideoRenderer& operator=(const CVideoRenderer&) = delete;

  GstElement* Element() const { return sink_.get(); }
  IVideoSurface* Surface() const;

  // The size pictures are converted to for the surface; 0 x 0: native size.
  void SetTargetSize(int width, int height);

  // The picture currently shown, converted at its native size. False when no
  // picture has arrived yet.
  bool CaptureNative(CapturedFrame& out) const;

  // Stream time (ns) and length (ns, -1 when unknown) of the picture shown.
  bool ShownFrameTime(int64_t& stream_time_ns, int64_t& duration_ns) const;

  // Pictures handed to the surface's thread, those replaced by a newer one
  // before the UI thread took them, and the sink's own counts of pictures
  // rendered and dropped for being late.
  struct Stats {
    uint64_t delivered = 0;
    uint64_t replaced = 0;
    uint64_t rendered = 0;
    uint64_t late = 0;
  };
  Stats GetStats() const;

  // No picture reaches the surface after this returns.
  void Detach();

  // Pictures passing `pad` (upstream of the queue where they wait for their
  // time) are converted for the surface there, in that streaming thread, so
  // that at its time a picture only has to be handed over.
  void ConvertAheadAt(GstPad* pad);

 private:
  struct Mailbox;
  struct Prepared;
  static GstPadProbeReturn OnPictureAhead(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
  static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self);
  void Deliver(GstSample* sample);

  GstElementPtr sink_;
  std::shared_ptr<Mailbox> mailbox_;
  // Width in the high 32 bits, height in the low: one atomic, so the
  // streaming thread never sees the width of one size with the height of
  // another.
  std::atomic<uint64_t> target_size_{0};
  PictureConverter converter_;        // the sink's streaming thread only
  PictureConverter ahead_converter_;  // the thread that passes ConvertAheadAt's pad only
};

}  // namespace vantor
