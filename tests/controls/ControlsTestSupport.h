// Helpers for the dialog and control tests: GTK start-up under the test
// display, solid test images in the image cache, pumping the main loop,
// reading pixels of off-screen compositions and of real windows, and real
// pointer input through the X test extension (xdotool).
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/KtDialog.h"
#include "skin/ImageCache.h"
#include "skin/SkinTypes.h"

namespace vantor::testing {

// gtk_init once; false when there is no display.
bool GtkReady();

// Caches a w x h image of one colour under `id` (an image id as scripts
// write it after normalising: lower case, "\" separators).
void AddSolidImage(const std::string& id, int w, int h, SkinColor argb);
// PNG bytes of a solid image, for pack fixtures.
std::vector<uint8_t> SolidPng(int w, int h, SkinColor argb);

// Runs the main loop for `ms` milliseconds, or until `done` holds.
void Pump(int ms);
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// An owned ARGB32 surface.
struct Picture {
  SurfaceRef surface;
  int width() const { return surface.width(); }
  int height() const { return surface.height(); }
  // 0xAARRGGBB, un-premultiplied for opaque pixels (which all tests use).
  SkinColor At(int x, int y) const;
};
// The dialog composed off screen: background and every visible item.
Picture Compose(DialogWindow& dialog);
// One control painted alone into a w x h surface first filled with `under`.
Picture PaintItem(ItemWindow& item, SkinColor under = 0xFF000000u);
// What the X server shows of the dialog's window right now.
Picture GrabWindow(DialogWindow& dialog);

// Waits until the window shows `color` at a client point.
bool WindowShows(DialogWindow& dialog, int x, int y, SkinColor color, int timeoutMs = 2000);

// Real pointer input at client coordinates of the dialog (runs xdotool and
// waits for it). `Drag` presses at the first point, moves through the
// others and releases at the last.
void MoveTo(DialogWindow& dialog, int x, int y);
void Click(DialogWindow& dialog, int x, int y);
void Drag(DialogWindow& dialog, const std::vector<std::pair<int, int>>& points);
void Key(const std::string& keys);  // xdotool key names, e.g. "Escape" "alt+F4"
// Runs xdotool with these arguments and waits for it.
void Xdotool(const std::string& arguments);
// Pointer position arguments for a client point of the dialog.
std::string PointerAt(DialogWindow& dialog, int x, int y);
// The same, started without waiting (for use while a modal loop runs).
void SpawnXdotool(const std::string& arguments);
std::string XdotoolClickArgs(DialogWindow& dialog, int x, int y);

// Held by every test that moves the one pointer of the display, so that
// such tests running in parallel processes take turns.
class PointerLock {
 public:
  PointerLock();
  ~PointerLock();
  PointerLock(const PointerLock&) = delete;
  PointerLock& operator=(const PointerLock&) = delete;

 private:
  int fd_ = -1;
};

// Whether colours match within `tolerance` per channel.
bool Near(SkinColor a, SkinColor b, int tolerance = 2);
std::string Hex(SkinColor c);

}  // namespace vantor::testing
