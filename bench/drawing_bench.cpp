// Drawing costs: decoding a pack's images, composing and painting layers,
// next to the cost of one plain Cairo paint of the same size (the floor any
// painting pays).
//
//   bench_drawing_bench [repetitions]
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "skin/ImageCache.h"
#include "skin/ImageLayer.h"
#include "skin/PackWriter.h"
#include "skin/ResourcePack.h"

using namespace vantor;

namespace {

using Clock = std::chrono::steady_clock;

// Median milliseconds of `reps` runs of `body`.
double MedianMs(int reps, const std::function<void()>& body) {
  std::vector<double> ms;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = Clock::now();
    body();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::nth_element(ms.begin(), ms.begin() + reps / 2, ms.end());
  return ms[reps / 2];
}

SurfaceRef NewSurface(int w, int h) {
  return SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
}

// A skin-like picture: gradients, a frame and some noise, partly transparent.
SurfaceRef SkinPicture(int w, int h, unsigned seed) {
  SurfaceRef s = NewSurface(w, h);
  cairo_t* cr = cairo_create(s.get());
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.3, 0.5, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.7, 0.1, 0.6);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  std::mt19937 rng(seed);
  for (int i = 0; i < 40; ++i) {
    cairo_set_source_rgba(cr, (rng() % 256) / 255.0, (rng() % 256) / 255.0, (rng() % 256) / 255.0,
                          0.5);
    cairo_rectangle(cr, rng() % w, rng() % h, 1 + rng() % (w / 4 + 1), 1 + rng() % (h / 4 + 1));
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return s;
}

std::vector<uint8_t> Png(cairo_surface_t* s) {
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

struct LayerCase {
  const char* name;
  int ownerW, ownerH;
  int imageW, imageH;
  int32_t drawMode;
  SkinColor tint;
};

void BenchLayer(const LayerCase& c, int reps) {
  const SkinId id = SkinId::FromUtf8(std::string("bench\\") + c.name + ".png");
  ImageCache::Instance().Insert(id, SkinPicture(c.imageW, c.imageH, 7));
  ImageSpec spec;
  spec.imageId = id;
  spec.drawMode = c.drawMode;
  spec.tint = c.tint;
  ImageLayer layer;
  BindImageLayer(layer, spec);
  SurfaceRef target = NewSurface(c.ownerW, c.ownerH);
  SurfaceRef background = SkinPicture(c.ownerW, c.ownerH, 3);
  cairo_t* cr = cairo_create(target.get());

  const double render = MedianMs(reps, [&] {
    layer.Reset();
    RenderImageLayer(layer, c.ownerW, c.ownerH, cr, background.get(), false);
  });
  const double blit = MedianMs(reps, [&] {
    BlitImageLayer(layer, c.ownerW, c.ownerH, cr);
    cairo_surface_flush(target.get());
  });
  // The floor: one plain paint of a picture of the same size.
  SurfaceRef same = SkinPicture(c.ownerW, c.ownerH, 5);
  const double floor = MedianMs(reps, [&] {
    cairo_set_source_surface(cr, same.get(), 0, 0);
    cairo_paint(cr);
    cairo_surface_flush(target.get());
  });
  std::printf("%-34s %9.3f %9.3f %9.3f\n", c.name, render, blit, floor);
  cairo_destroy(cr);
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

  // A pack of 200 images from 32 x 32 to 512 x 384.
  PackWriter writer;
  writer.AddText("Application.xml", "<app/>");
  size_t packBytes = 0;
  int64_t pixels = 0;
  for (int i = 0; i < 200; ++i) {
    const int w = 32 + (i * 37) % 481, h = 32 + (i * 53) % 353;
    const auto png = Png(SkinPicture(w, h, static_cast<unsigned>(i)).get());
    packBytes += png.size();
    pixels += int64_t{w} * h;
    writer.AddImage("skin\\image" + std::to_string(i) + ".png", png);
  }
  std::vector<uint8_t> bytes;
  std::string error;
  ResourcePack pack;
  if (!writer.Build(bytes, error) || !pack.LoadMemory(bytes)) {
    std::fprintf(stderr, "cannot build the pack: %s\n", error.c_str());
    return 1;
  }
  size_t cached = 0;
  const double load = MedianMs(std::max(3, reps / 4), [&] {
    ImageCache cache;
    LoadPackImages(&pack, cache);
    cached = cache.size();
  });
  std::printf("LoadPackImages: %zu images (%.1f MB of PNG, %.1f Mpixel) in %.1f ms\n", cached,
              packBytes / 1e6, pixels / 1e6, load);

  std::printf("\n%-34s %9s %9s %9s   (median ms of %d)\n", "layer", "render", "blit", "floor",
              reps);
  const LayerCase cases[] = {
      {"stretch 1920x1080 from 800x600", 1920, 1080, 800, 600, kDrawStretch, kOpaqueWhite},
      {"stretch 1920x1080 tinted", 1920, 1080, 800, 600, kDrawStretch, 0xC0FF8040u},
      {"buttonface 400x60 from 40x40", 400, 60, 40, 40, kDrawButtonFace, kOpaqueWhite},
      {"pattern 1920x1080 from 16x16", 1920, 1080, 16, 16, kDrawPattern, kOpaqueWhite},
  };
  for (const LayerCase& c : cases) {
    BenchLayer(c, reps);
  }
  ImageCache::DestroyInstance();
  return 0;
}
