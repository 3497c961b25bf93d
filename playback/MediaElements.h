#pragma once
// The GStreamer elements that stand in for each filter of a graph. Each
// factory returns a new floating element (a bin with "sink"/"src" pads where
// it chains several elements) named as given, or null when an element factory
// is missing.
#include <gst/gst.h>

namespace vantor {

// queue ! h264parse ! avdec_h264
GstElement* MakeVideoDecoder(const char* name);
// videoscale ! capsfilter (surface size) ! videobalance ! videoconvert (BGRx) ! queue:
// scaling the decoded picture to the surface before converting it saves most
// of the conversion work. The capsfilter is named "size".
GstElement* MakeColourConverter(const char* name);
// Sets the size the converter scales to; 0 x 0 keeps the native size.
void SetConverterSize(GstElement* converter, int width, int height);
// queue ! aacparse ! avdec_aac
GstElement* MakeAacDecoder(const char* name);
// queue ! audioconvert ! audioresample ! volume ! autoaudiosink. The volume
// element is named "volume".
GstElement* MakeAudioRenderer(const char* name);
void SetRendererVolume(GstElement* audio_renderer, double volume);

}  // namespace vantor
