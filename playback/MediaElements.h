#pragma once
// The GStreamer elements that stand in for each filter of a graph. Each
// factory returns a new floating element (a bin with "sink"/"src" pads where
// it chains several elements) named as given, or null when an element factory
// is missing.
#include <gst/gst.h>

namespace vantor {

// queue ! h264parse ! avdec_h264
GstElement* MakeVideoDecoder(const char* name);
// videobalance ! videoconvert ! queue. The decoded picture passes unchanged
// when the renderer takes the decoder's layout (I420 in practice); the
// renderer then scales and converts it to the surface's size in one pass,
// which costs a fraction of converting the full-size picture first.
GstElement* MakeColourConverter(const char* name);
// queue ! aacparse ! avdec_aac
GstElement* MakeAacDecoder(const char* name);
// queue ! audioconvert ! audioresample ! volume ! autoaudiosink. The volume
// element is named "volume".
GstElement* MakeAudioRenderer(const char* name);
void SetRendererVolume(GstElement* audio_renderer, double volume);

}  // namespace vantor
