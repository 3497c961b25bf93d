#pragma once
// The GStreamer elements that stand in for each filter of a graph. Each
// factory returns a new floating element (a bin with "sink"/"src" pads where
// it chains several elements) named as given, or null when an element factory
// is missing.
#include <gst/gst.h>

#include "playback/GstHandles.h"

namespace vantor {

// queue ! h264parse ! avdec_h264, with the processors shared out between the
// `cameras` decoders of a graph.
GstElement* MakeVideoDecoder(const char* name, int cameras);
// videobalance ! videoconvert ! queue. The decoded picture passes unchanged
// when the renderer takes the decoder's layout (I420 in practice); the
// renderer then scales and converts it to the surface's size in one pass,
// which costs a fraction of converting the full-size picture first.
GstElement* MakeColourConverter(const char* name);
// The input of the colour converter's queue, where pictures enter in the
// decoder's streaming thread; null when there is none.
GstPadPtr PictureQueueInput(GstElement* colour_converter);
// queue ! aacparse ! avdec_aac
GstElement* MakeAacDecoder(const char* name);
// queue ! audioconvert ! audioresample ! volume ! autoaudiosink. The volume
// element is named "volume".
GstElement* MakeAudioRenderer(const char* name);
void SetRendererVolume(GstElement* audio_renderer, double volume);

}  // namespace vantor
