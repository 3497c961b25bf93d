// Small helpers for the drawing tests: surfaces to paint into, pixels read
// back in straight (not premultiplied) ARGB, images made pixel by pixel.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "skin/ImageCache.h"
#include "skin/SkinTypes.h"

namespace vantor::test {

inline SurfaceRef MakeSurface(int w, int h, SkinColor fill = 0) {
  SurfaceRef s = SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  cairo_t* cr = cairo_create(s.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ColorR(fill) / 255.0, ColorG(fill) / 255.0, ColorB(fill) / 255.0,
                        ColorA(fill) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

// An image whose pixel (x, y) has the straight ARGB colour f(x, y).
inline SurfaceRef MakeImage(int w, int h, const std::function<SkinColor(int, int)>& f) {
  SurfaceRef s = MakeSurface(w, h);
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      const SkinColor c = f(x, y);
      const unsigned a = ColorA(c);
      auto pm = [a](unsigned v) { return (v * a + 127) / 255; };
      row[x] = (a << 24) | (pm(ColorR(c)) << 16) | (pm(ColorG(c)) << 8) | pm(ColorB(c));
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// The straight ARGB colour at (x, y).
inline SkinColor Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const uint32_t p =
      reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
  const unsigned a = p >> 24;
  if (a == 0) {
    return 0;
  }
  auto un = [a](unsigned v) { return (v * 255 + a / 2) / a; };
  return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

// Encodes a surface as PNG bytes.
inline std::vector<uint8_t> PngBytes(cairo_surface_t* s) {
  std::vector<uint8_t> out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* v = static_cast<std::vector<uint8_t>*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  return out;
}

struct Context {
  explicit Context(cairo_surface_t* s) : cr(cairo_create(s)) {}
  ~Context() { cairo_destroy(cr); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  cairo_t* cr;
};

}  // namespace vantor::test
