/*
 * Tests KtMemDC, an offscreen drawing context. It makes a surface for a rectangle of the target in
 * the target's user coordinates, starting either from a copy of the target's pixels or from a fill
 * colour. Callers draw through mem.cr() or mem itself, and the result is copied back in one block
 * when the object goes out of scope. The tests cover translated, clipped and device-scaled targets
 * and contexts with no usable target or area.
 */
#include "controls/KtMemDC.h"

#include <gtest/gtest.h>

#include "DrawingTestUtil.h"
#include "skin/ImageLayer.h"
#include "skin/SkinText.h"

namespace vantor {
namespace {

using test::Context;
using test::MakeImage;
using test::MakeSurface;
using test::Pixel;

constexpr SkinColor kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u;

// A target whose pixel colour encodes its position.
SkinColor Code(int x, int y) {
  return 0xFF000000u | (static_cast<SkinColor>(x) << 16) | (static_cast<SkinColor>(y) << 8);
}

TEST(KtMemDC, StartsFromTheTargetAndCopiesBackInOneBlockAtTheEnd) {
  const SurfaceRef target = MakeImage(40, 30, Code);
  Context c(target.get());
  {
    const SkinRect rect{10, 5, 20, 10};
    KtMemDC mem(c.cr, &rect, true);
    ASSERT_NE(mem.cr(), nullptr);
    // Same coordinates as the target; the target's own picture is there.
    EXPECT_EQ(Pixel(mem.surface(), 0, 0), Code(10, 5));
    EXPECT_EQ(Pixel(mem.surface(), 19, 9), Code(29, 14));
    cairo_set_source_rgb(mem, 1, 0, 0);
    cairo_rectangle(mem, 12, 6, 2, 2);
    cairo_fill(mem);
    EXPECT_EQ(Pixel(target.get(), 12, 6), Code(12, 6)) << "nothing shows before the end";
  }
  EXPECT_EQ(Pixel(target.get(), 12, 6), kRed);
  // Only the filled 2 x 2 square changed; the rest of the rectangle comes back with its copied
  // pixels.
  EXPECT_EQ(Pixel(target.get(), 11, 5), Code(11, 5));
  EXPECT_EQ(Pixel(target.get(), 9, 5), Code(9, 5)) << "outside the rectangle: untouched";
}

TEST(KtMemDC, FillStartAndClipExtentsWithATranslatedTarget) {
  const SurfaceRef target = MakeSurface(40, 30, kBlue);
  Context c(target.get());
  // A widget's context: translated, clipped to its area.
  cairo_translate(c.cr, 5, 5);
  cairo_rectangle(c.cr, 0, 0, 10, 10);
  cairo_clip(c.cr);
  {
    // Without a rectangle the area comes from the clip, {0, 0, 10, 10} in user coordinates; false
    // with kGrey starts the surface grey instead of copying.
    KtMemDC mem(c.cr, nullptr, false, kGrey);
    EXPECT_EQ(mem.rect(), (SkinRect{0, 0, 10, 10}));
    cairo_set_source_rgb(mem, 1, 0, 0);
    cairo_rectangle(mem, 9, 9, 1, 1);
    cairo_fill(mem);
  }
  // Translated by 5, memory (0, 0) lands at target (5, 5) and the filled (9, 9) at (14, 14); (15,
  // 15) and (4, 4) lie outside the clip.
  EXPECT_EQ(Pixel(target.get(), 5, 5), kGrey);
  EXPECT_EQ(Pixel(target.get(), 14, 14), kRed);
  EXPECT_EQ(Pixel(target.get(), 15, 15), kBlue);
  EXPECT_EQ(Pixel(target.get(), 4, 4), kBlue);
}

TEST(KtMemDC, StartFromATranslatedTargetReadsTheRightPixels) {
  const SurfaceRef target = MakeImage(40, 30, Code);
  Context c(target.get());
  cairo_translate(c.cr, 7, 3);
  const SkinRect rect{1, 2, 5, 5};
  {
    KtMemDC mem(c.cr, &rect, true);
    // User point (1, 2) under a translation of (7, 3) is device pixel (8, 5).
    EXPECT_EQ(Pixel(mem.surface(), 0, 0), Code(8, 5));
  }
  EXPECT_EQ(Pixel(target.get(), 8, 5), Code(8, 5)) << "copied back unchanged";
}

TEST(KtMemDC, AScaledTargetKeepsItsDevicePixels) {
  // Two device pixels per unit, as on a high resolution screen.
  const SurfaceRef target = MakeImage(40, 30, Code);
  cairo_surface_set_device_scale(target.get(), 2, 2);
  Context c(target.get());
  const SkinRect rect{0, 0, 10, 10};
  {
    KtMemDC mem(c.cr, &rect, true);
    // 10 units at scale 2 make a 20-pixel-wide surface, so the 1 x 1 unit square at (3, 3) fills
    // device pixels 6 and 7 each way.
    EXPECT_EQ(cairo_image_surface_get_width(mem.surface()), 20);
    cairo_set_source_rgb(mem, 1, 0, 0);
    cairo_rectangle(mem, 3, 3, 1, 1);
    cairo_fill(mem);
  }
  EXPECT_EQ(Pixel(target.get(), 6, 6), kRed);
  EXPECT_EQ(Pixel(target.get(), 7, 7), kRed);
  // Everything else came back pixel for pixel.
  EXPECT_EQ(Pixel(target.get(), 5, 6), Code(5, 6));
  EXPECT_EQ(Pixel(target.get(), 19, 19), Code(19, 19));
  EXPECT_EQ(Pixel(target.get(), 20, 20), Code(20, 20));
}

TEST(KtMemDC, WithoutTargetOrAreaDrawingGoesNowhere) {
  {
    KtMemDC none(nullptr, nullptr, true);
    ASSERT_NE(none.cr(), nullptr);
    // With no target the context is non-null but in an error state, and DrawSkinText still reports
    // success on it.
    EXPECT_NE(cairo_status(none.cr()), CAIRO_STATUS_SUCCESS);
    cairo_paint(none);  // harmless, and so is the skin's drawing
    TextSpec text;
    text.text = "abc";
    EXPECT_TRUE(DrawSkinText(10, 10, text, none));
    ImageLayer layer;
    BindImageLayer(layer, ImageSpec{});
    RenderImageLayer(layer, 10, 10, none, nullptr, false);
    BlitImageLayer(layer, 10, 10, none);
  }
  const SurfaceRef target = MakeSurface(4, 4, kBlue);
  Context c(target.get());
  // A zero width, a negative height and a 30000 x 30000 area each give no surface, and painting
  // through the context leaves the blue target untouched.
  const SkinRect cases[] = {{0, 0, 0, 4}, {0, 0, 4, -1}, {0, 0, 30000, 30000}};
  for (const SkinRect& rect : cases) {
    KtMemDC mem(c.cr, &rect, false, kRed);
    EXPECT_EQ(mem.surface(), nullptr);
    cairo_paint(mem);
  }
  EXPECT_EQ(Pixel(target.get(), 0, 0), kBlue);
}

}  // namespace
}  // namespace vantor
