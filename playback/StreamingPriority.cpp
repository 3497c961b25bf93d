#include "playback/StreamingPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "playback/GstHandles.h"

namespace {

constexpr const char* kBackgroundKey = "vantor-background-streaming";

// A task pool that runs every task on a new thread, lowered first. The
// thread ends with its task; GStreamer waits for the task itself to finish,
// so there is no handle to join.
struct BackgroundPool {
  GstTaskPool parent;
};
struct BackgroundPoolClass {
  GstTaskPoolClass parent_class;
};

G_DEFINE_TYPE(BackgroundPool, vantor_background_pool, GST_TYPE_TASK_POOL)

struct BackgroundTask {
  GstTaskPoolFunction function;
  gpointer data;
};

gpointer RunLowered(gpointer data) {
  const BackgroundTask task = *static_cast<BackgroundTask*>(data);
  delete static_cast<BackgroundTask*>(data);
  const auto tid = static_cast<id_t>(gettid());
  errno = 0;
  const int niceness = getpriority(PRIO_PROCESS, tid);
  if (errno == 0)
    setpriority(PRIO_PROCESS, tid, std::min(niceness + vantor::kBackgroundNiceness, 19));
  task.function(task.data);
  return nullptr;
}

gpointer PushTask(GstTaskPool*, GstTaskPoolFunction function, gpointer data, GError** error) {
  auto* task = new BackgroundTask{function, data};
  GThread* thread = g_thread_try_new("background", &RunLowered, task, error);
  if (thread == nullptr) {
    delete task;
    return nullptr;
  }
  g_thread_unref(thread);
  return nullptr;
}

void vantor_background_pool_class_init(BackgroundPoolClass* klass) {
  GstTaskPoolClass* pool = GST_TASK_POOL_CLASS(klass);
  pool->prepare = [](GstTaskPool*, GError**) {};
  pool->cleanup = [](GstTaskPool*) {};
  pool->push = &PushTask;
  pool->join = [](GstTaskPool*, gpointer) {};
}

void vantor_background_pool_init(BackgroundPool*) {}

// One pool for the process; it holds no threads of its own.
GstTaskPool* SharedBackgroundPool() {
  static GstTaskPool* const pool =
      GST_TASK_POOL(gst_object_ref_sink(g_object_new(vantor_background_pool_get_type(), nullptr)));
  return pool;
}

// Runs in the thread that creates the task (a state change), before the
// task starts: the task of a marked element takes the background pool.
GstBusSyncReply OnStreamStatus(GstBus*, GstMessage* message, gpointer) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS)
    return GST_BUS_PASS;
  GstStreamStatusType type;
  GstElement* owner = nullptr;
  gst_message_parse_stream_status(message, &type, &owner);
  if (type != GST_STREAM_STATUS_TYPE_CREATE || owner == nullptr ||
      g_object_get_data(G_OBJECT(owner), kBackgroundKey) == nullptr)
    return GST_BUS_PASS;
  const GValue* object = gst_message_get_stream_status_object(message);
  if (object != nullptr && G_VALUE_HOLDS(object, GST_TYPE_TASK))
    gst_task_set_pool(GST_TASK(g_value_get_object(object)), SharedBackgroundPool());
  return GST_BUS_PASS;
}

}  // namespace

namespace vantor {

void MarkBackgroundStreaming(GstElement* element) {
  g_object_set_data(G_OBJECT(element), kBackgroundKey, GINT_TO_POINTER(1));
}

void LowerBackgroundStreaming(GstElement* pipeline) {
  GstBusPtr bus(gst_element_get_bus(pipeline));
  gst_bus_set_sync_handler(bus.get(), &OnStreamStatus, nullptr, nullptr);
}

}  // namespace vantor
