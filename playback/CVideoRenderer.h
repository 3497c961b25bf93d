#pragma once
// The renderer of one camera: an appsink that receives the converted
// pictures at the surface's size, in time with the clock, and hands the newest
// one to the UI thread, where its surface shows it. It also remembers the last
// few decoded pictures at their native size (seen on the converter's input) so
// the picture on screen can be captured at the recording's own size.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "playback/GstHandles.h"
#include "playback/IVideoSurface.h"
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

  // Watches the decoded pictures entering the converter through `pad`.
  void WatchNativeFrames(GstPad* pad);

  // The picture currently shown, converted at its native size. False when no
  // picture has arrived yet.
  bool CaptureNative(CapturedFrame& out) const;

  // Stream time (ns) and length (ns, -1 when unknown) of the picture shown.
  bool ShownFrameTime(int64_t& stream_time_ns, int64_t& duration_ns) const;

  // Pictures that reached the surface's thread, and those replaced by a newer
  // one before the UI thread took them; the sink's own count of pictures it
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

 private:
  struct Mailbox;
  static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
  static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self);
  static GstPadProbeReturn OnNativeBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  void Deliver(GstSample* sample);

  GstElementPtr sink_;
  std::shared_ptr<Mailbox> mailbox_;

  mutable std::mutex native_mutex_;
  std::deque<std::shared_ptr<GstSample>> native_;  // newest last
  GstPad* watched_pad_ = nullptr;
  gulong probe_id_ = 0;
};

}  // namespace vantor
