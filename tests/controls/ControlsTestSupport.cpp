/*
 * Helpers for GTK control tests. They start GTK once, make solid images, run the main loop for a
 * set time or until a condition holds, capture what a dialog paints or shows on screen, and drive
 * the real pointer and keyboard through xdotool. The input helpers take coordinates in the
 * dialog's client area and turn them into screen positions using the GDK window origin.
 * PointerLock holds an exclusive file lock, so tests that take it use the shared pointer one at a
 * time.
 */
#include "ControlsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sstream>

namespace vantor::testing {

bool GtkReady() {
  // The static is initialised once per process, so GTK is started at most once. The result is
  // cached, and a failure is not retried by later calls. Five attempts 200 ms apart give the
  // display about one second.
  static const bool ready = [] {
    // A loaded virtual display now and then refuses a connection; try again
    // before giving up.
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (gtk_init_check(nullptr, nullptr)) {
        return true;
      }
      const char* display = std::getenv("DISPLAY");
      std::fprintf(stderr, "cannot open display %s (attempt %d)\n",
                   display != nullptr ? display : "(unset)", attempt + 1);
      g_usleep(200 * 1000);
    }
    return false;
  }();
  return ready;
}

// Fills a w by h surface with argb and registers it in ImageCache under id. The SOURCE operator
// writes the colour, alpha included, without compositing.
void AddSolidImage(const std::string& id, int w, int h, SkinColor argb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, ColorR(argb) / 255.0, ColorG(argb) / 255.0, ColorB(argb) / 255.0,
                        ColorA(argb) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  // The surface is adopted, so the cache's reference takes over the one from
  // cairo_image_surface_create.
  ImageCache::Instance().Insert(SkinId::FromUtf8(id), SurfaceRef::Adopt(s));
}

// Encodes a solid image as PNG in memory; the stream callback appends each chunk cairo writes to
// bytes.
std::vector<uint8_t> SolidPng(int w, int h, SkinColor argb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, ColorR(argb) / 255.0, ColorG(argb) / 255.0, ColorB(argb) / 255.0,
                        ColorA(argb) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> bytes;
  cairo_surface_write_to_png_stream(
      s,
      +[](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

// Dispatches every pending event without blocking, sleeps 2 ms, and repeats until ms milliseconds
// have passed, so queued input and redraws get handled.
void Pump(int ms) {
  const gint64 end = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(2000);
  }
}

// Checks done after each round of dispatching. One last check after the timeout lets a condition
// that became true at the very end still count.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const gint64 end = g_get_monotonic_time() + timeoutMs * 1000;
  while (g_get_monotonic_time() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) {
      return true;
    }
    g_usleep(2000);
  }
  return done();
}

// Flushes first so that pending drawing reaches the data. A cairo ARGB32 pixel is one
// native-endian 32-bit word, so the memcpy yields 0xAARRGGBB with premultiplied colour.
SkinColor Picture::At(int x, int y) const {
  cairo_surface_t* s = surface.get();
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  uint32_t pixel;
  std::memcpy(&pixel, data + y * stride + x * 4, 4);
  return pixel;
}

// Paints the whole dialog offscreen through PaintAll, without using the screen. Each side is at
// least 1, so At(0, 0) always has a pixel.
Picture Compose(DialogWindow& dialog) {
  const int w = std::max(1, dialog.clientWidth());
  const int h = std::max(1, dialog.clientHeight());
  Picture p{SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h))};
  cairo_t* cr = cairo_create(p.surface.get());
  dialog.PaintAll(cr);
  cairo_destroy(cr);
  return p;
}

// The surface is filled with under first, so translucent parts of the item are judged against a
// known background.
Picture PaintItem(ItemWindow& item, SkinColor under) {
  const int w = std::max(1, item.rect().w);
  const int h = std::max(1, item.rect().h);
  Picture p{SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h))};
  cairo_t* cr = cairo_create(p.surface.get());
  cairo_set_source_rgba(cr, ColorR(under) / 255.0, ColorG(under) / 255.0, ColorB(under) / 255.0,
                        ColorA(under) / 255.0);
  cairo_paint(cr);
  item.Paint(cr);
  cairo_destroy(cr);
  return p;
}

// Copies what the dialog's window shows on screen. If there is no window or the capture fails, it
// returns a Picture with an empty surface, which callers test before reading pixels.
Picture GrabWindow(DialogWindow& dialog) {
  Picture p;
  if (dialog.gtkWindow() == nullptr) {
    return p;
  }
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog.gtkWindow()));
  const int w = gdk_window_get_width(window);
  const int h = gdk_window_get_height(window);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, w, h);
  if (pixbuf == nullptr) {
    return p;
  }
  p.surface = SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  cairo_t* cr = cairo_create(p.surface.get());
  gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  g_object_unref(pixbuf);
  return p;
}

// Grabs the window again on each pump round until the pixel at (x, y) is within Near's default
// tolerance of color, or until the timeout.
bool WindowShows(DialogWindow& dialog, int x, int y, SkinColor color, int timeoutMs) {
  return PumpUntil(
      [&] {
        Picture p = GrabWindow(dialog);
        return p.surface && Near(p.At(x, y), color);
      },
      timeoutMs);
}

namespace {

// Uses windowRect when there is no GDK window yet; otherwise it asks GDK for the real screen
// origin.
void Origin(DialogWindow& dialog, int& ox, int& oy) {
  ox = dialog.windowRect().x;
  oy = dialog.windowRect().y;
  if (dialog.gtkWindow() != nullptr) {
    if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(dialog.gtkWindow())); w != nullptr) {
      gdk_window_get_origin(w, &ox, &oy);
    }
  }
}

}  // namespace

// Waits for xdotool to exit and discards its output; a failure is only logged, and the test goes
// on.
void Xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "xdotool failed: %s\n", arguments.c_str());
  }
}

// For example, a window origin of (100, 50) with x 10 and y 20 gives "mousemove 110 70".
std::string PointerAt(DialogWindow& dialog, int x, int y) {
  if (dialog.gtkWindow() != nullptr) {
    if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(dialog.gtkWindow())); w != nullptr) {
      gdk_window_raise(w);  // above any other test's window on the display
    }
  }
  int ox = 0;
  int oy = 0;
  Origin(dialog, ox, oy);
  std::ostringstream s;
  s << "mousemove " << ox + x << ' ' << oy + y;
  return s.str();
}

void MoveTo(DialogWindow& dialog, int x, int y) {
  Xdotool(PointerAt(dialog, x, y));
  // Pumping after each action lets GTK dispatch the resulting events before the test checks
  // anything.
  Pump(60);
}

std::string XdotoolClickArgs(DialogWindow& dialog, int x, int y) {
  return PointerAt(dialog, x, y) + " sleep 0.05 click 1";
}

void Click(DialogWindow& dialog, int x, int y) {
  Xdotool(XdotoolClickArgs(dialog, x, y));
  Pump(80);
}

// Presses at the first point, moves through the rest and releases at the last. A single point
// gives a press and release in place; no points does nothing.
void Drag(DialogWindow& dialog, const std::vector<std::pair<int, int>>& points) {
  if (points.empty()) {
    return;
  }
  Xdotool(PointerAt(dialog, points.front().first, points.front().second) + " mousedown 1");
  Pump(40);
  for (size_t i = 1; i < points.size(); ++i) {
    Xdotool(PointerAt(dialog, points[i].first, points[i].second));
    Pump(40);
  }
  Xdotool("mouseup 1");
  Pump(60);
}

void Key(const std::string& keys) {
  Xdotool("key " + keys);
  Pump(60);
}

// Returns without waiting, which makes it usable from a callback inside a modal loop. Unlike
// Xdotool, it does not redirect the output.
void SpawnXdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments;
  GError* error = nullptr;
  if (!g_spawn_command_line_async(command.c_str(), &error)) {
    std::fprintf(stderr, "cannot start xdotool: %s\n", error->message);
    g_error_free(error);
  }
}

// Blocks in flock until any other holder releases the lock. If the file cannot be opened, the test
// runs without the lock.
PointerLock::PointerLock() {
  fd_ = open(VANTOR_BINARY_DIR "/controls-pointer.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (fd_ >= 0) {
    flock(fd_, LOCK_EX);
  }
}

// The lock lasts for the lifetime of the object and is released when it goes out of scope.
PointerLock::~PointerLock() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    close(fd_);
  }
}

// Compares each of the four bytes separately; for example, 0xFF808080 and 0xFF828080 are near with
// tolerance 2 but not with tolerance 1.
bool Near(SkinColor a, SkinColor b, int tolerance) {
  for (int shift : {0, 8, 16, 24}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) {
      return false;
    }
  }
  return true;
}

// Gives eight upper-case hex digits, for example FF808080.
std::string Hex(SkinColor c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", c);
  return buffer;
}

}  // namespace vantor::testing
