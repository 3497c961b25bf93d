#pragma once
// Owning handles for GLib and GStreamer objects: one unref per handle, in its
// destructor, so no code path can leak or double-release them.
#include <gst/gst.h>

#include <memory>

namespace vantor {

struct GstObjectUnref {
  void operator()(gpointer p) const {
    if (p != nullptr)
      gst_object_unref(p);
  }
};
struct GstCapsUnref {
  void operator()(GstCaps* p) const { gst_caps_unref(p); }
};
struct GstSampleUnref {
  void operator()(GstSample* p) const { gst_sample_unref(p); }
};
struct GstBufferUnref {
  void operator()(GstBuffer* p) const { gst_buffer_unref(p); }
};
struct GstMessageUnref {
  void operator()(GstMessage* p) const { gst_message_unref(p); }
};
struct GErrorFree {
  void operator()(GError* p) const { g_error_free(p); }
};
struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};

template <typename T>
using GstPtr = std::unique_ptr<T, GstObjectUnref>;
using GstElementPtr = GstPtr<GstElement>;
using GstPadPtr = GstPtr<GstPad>;
using GstBusPtr = GstPtr<GstBus>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;
using GstSamplePtr = std::unique_ptr<GstSample, GstSampleUnref>;
using GstBufferPtr = std::unique_ptr<GstBuffer, GstBufferUnref>;
using GstMessagePtr = std::unique_ptr<GstMessage, GstMessageUnref>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

// Shared ownership of a sample (frames are handed between threads).
inline std::shared_ptr<GstSample> ShareSample(GstSample* s) {
  return std::shared_ptr<GstSample>(s, [](GstSample* p) {
    if (p != nullptr)
      gst_sample_unref(p);
  });
}

}  // namespace vantor
