#pragma once
// Streaming threads that work ahead of time (decoding into a queue of
// pictures) run at a lower scheduling priority than the threads that must
// act on time: the renderers handing pictures over at their time, the UI
// thread painting them, and the display server. On a machine with few
// processors a burst of decoding then delays work that has slack, not a
// picture that is due.
#include <gst/gst.h>

namespace vantor {

// Niceness added to a background thread: the scheduler then gives an on-time
// thread about three times its share of a contended processor. Not more: the
// decoders must still hold their own against other programs' work, and the
// queue of pictures ahead (about 400 ms) covers what they lose to it.
inline constexpr int kBackgroundNiceness = 5;

// Marks an element whose streaming thread (the one it starts, as a queue
// does) works ahead of time.
void MarkBackgroundStreaming(GstElement* element);

// From now on the streaming threads that marked elements of `pipeline` start
// are threads of their own at a lower priority. They are never handed to
// other work: a thread cannot raise its priority again without privileges,
// and GStreamer's own pool would reuse it for an on-time task.
void LowerBackgroundStreaming(GstElement* pipeline);

}  // namespace vantor
