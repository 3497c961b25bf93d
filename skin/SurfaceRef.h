// SurfaceRef: a counted reference on a Cairo surface.
#pragma once

#include <cairo.h>

namespace vantor {

// A counted reference on a Cairo surface: copying adds a reference,
// destruction drops one. Used for decoded images and layer bitmaps.
class SurfaceRef {
 public:
  SurfaceRef() = default;
  // Takes over a reference the caller owns (a freshly created surface).
  static SurfaceRef Adopt(cairo_surface_t* surface);
  // Adds a reference of its own.
  static SurfaceRef Share(cairo_surface_t* surface);

  SurfaceRef(const SurfaceRef& other);
  SurfaceRef& operator=(const SurfaceRef& other);
  SurfaceRef(SurfaceRef&& other) noexcept;
  SurfaceRef& operator=(SurfaceRef&& other) noexcept;
  ~SurfaceRef();

  cairo_surface_t* get() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }
  // Image surfaces only; 0 for none.
  int width() const;
  int height() const;
  void reset();

 private:
  explicit SurfaceRef(cairo_surface_t* surface) : surface_(surface) {}
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace vantor
