/*
 * Tests image layers end to end. BindImageLayer ties a layer to a cached image and its placement.
 * RenderImageLayer draws the picture for an owner size into the layer's own bitmap, starting from
 * a copy of the background when one is given. BlitImageLayer then puts that bitmap onto the
 * target. Paint runs render then blit, and the tests read pixels back as straight ARGB to check
 * button-face slicing, tiling, stretching with rotation, tinting, colour keys, anchoring and the
 * cache counts that binding changes. Images live in the process-wide cache, so each test stores
 * them under its own name.
 */
#include "skin/ImageLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DrawingTestUtil.h"

namespace vantor {
namespace {

using test::Context;
using test::MakeImage;
using test::MakeSurface;
using test::Pixel;

constexpr SkinColor kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr SkinColor kMagenta = 0xFFFF00FFu, kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu;
// Source and placement rectangles that cover the whole image and the whole owner.
constexpr SkinRect kFull{0, 0, kFullExtent, kFullExtent};

// Puts an image into the process-wide cache under a name of this test.
SkinId Put(const std::string& name, SurfaceRef image) {
  const SkinId id = SkinId::FromUtf8("test\\layer\\" + name);
  // Insert's result is ignored, so a second Put under the same name keeps the first image; the id
  // is returned either way.
  ImageCache::Instance().Insert(id, std::move(image));
  return id;
}

ImageSpec Spec(SkinId id, int32_t mode = kDrawStretch) {
  ImageSpec spec;
  spec.imageId = std::move(id);
  spec.drawMode = mode;
  return spec;
}

// Renders and blits a layer for an owner of w x h onto a target that starts
// as `ground`; returns the target.
SurfaceRef Paint(ImageLayer& layer, int w, int h, SkinColor ground = 0,
                 cairo_surface_t* background = nullptr, bool defer = false) {
  SurfaceRef target = MakeSurface(w, h, ground);
  Context c(target.get());
  // Render must come first: blitting a layer that has not been rendered draws nothing.
  RenderImageLayer(layer, w, h, c.cr, background, defer);
  BlitImageLayer(layer, w, h, c.cr);
  return target;
}

bool Near(SkinColor a, SkinColor b, int tolerance = 1) {
  for (int shift = 0; shift < 32; shift += 8) {
    // Each of the four 8-bit channels is compared on its own, so a tolerance of 1 allows 0x7F
    // against 0x80 in any of them.
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

struct Probe {
  int x, y;
  SkinColor expected;
};

void ExpectPixels(cairo_surface_t* s, std::initializer_list<Probe> probes, int tolerance = 0) {
  for (const Probe& p : probes) {
    const SkinColor got = Pixel(s, p.x, p.y);
    EXPECT_TRUE(Near(got, p.expected, tolerance))
        << "at " << p.x << "," << p.y << ": got " << std::hex << got << " want " << p.expected;
  }
}

TEST(ImageLayer, EmptyIdFillsWithHalfTransparentTintOverTheCopiedBackground) {
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, kFull, kFull, SkinId(), 0x80FF0000u, false, 0, kDrawStretch,
                             anchor::kLeftTop));
  const SurfaceRef background = MakeSurface(10, 10, kBlue);
  // Tint 0x80FF0000 over the blue copy: red 255 × 128 / 255 = 0x80 and blue 255 × 127 / 255 =
  // 0x7F, with alpha 0xFF because the copy is opaque.
  const SurfaceRef target = Paint(layer, 10, 10, kGreen, background.get());
  // Red at 128/255 over blue; the copied background makes the picture opaque,
  // so the target's green is covered.
  ExpectPixels(target.get(), {{0, 0, 0xFF80007Fu}, {9, 9, 0xFF80007Fu}}, 1);
}

TEST(ImageLayer, ButtonFaceSlicesA20x20SourceInto100x30) {
  // Every part of the source that the slicing reads has its own colour.
  constexpr SkinColor kTop = kCyan, kBottom = kMagenta, kLeft = 0xFF800000u, kRight = 0xFF008000u,
                      kCentre = 0xFF808080u;
  // Source column 10 and row 10 carry the edge colours and their crossing carries the centre
  // colour; the areas around them are red, green, blue and yellow.
  const SkinId id = Put("face", MakeImage(20, 20, [&](int x, int y) -> SkinColor {
                          if (x == 10 && y == 10)
                            return kCentre;
                          if (x == 10)
                            return y < 10 ? kTop : kBottom;
                          if (y == 10)
                            return x < 10 ? kLeft : kRight;
                          if (y < 10)
                            return x < 10 ? kRed : kGreen;
                          return x < 10 ? kBlue : kYellow;
                        }));
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, Spec(id, kDrawButtonFace)));
  const SurfaceRef target = Paint(layer, 100, 30);
  // For an owner of 100 x 30, the corners keep their 10 x 10 source pixels, so the right ones take
  // target columns 90 to 99 from source columns 10 to 19 and the bottom ones take rows 20 to 29;
  // between them the edges stretch to 80 wide and 10 high and the centre comes from the single
  // pixel at (10, 10).
  ExpectPixels(target.get(), {
                                 // corners 10 x 10, unscaled
                                 {0, 0, kRed},
                                 {9, 9, kRed},
                                 {95, 5, kGreen},
                                 {90, 5, kTop},  // the corner starts at source column 10
                                 {5, 21, kBlue},
                                 {99, 29, kYellow},
                                 // top and bottom edges, 80 wide
                                 {10, 0, kTop},
                                 {89, 9, kTop},
                                 {50, 21, kBottom},
                                 {89, 29, kBottom},
                                 // side edges, 10 high
                                 {0, 10, kLeft},
                                 {9, 19, kLeft},
                                 {95, 15, kRight},
                                 // centre 80 x 10 from one pixel
                                 {10, 10, kCentre},
                                 {89, 19, kCentre},
                                 {50, 15, kCentre},
                             });
}

TEST(ImageLayer, PatternTilesUnscaledAndCutsTheLastRowAndColumn) {
  // Red x × 12 and green y × 12 stay within a byte for coordinates below 20, at most 228, and make
  // every source pixel distinct.
  auto code = [](int x, int y) -> SkinColor {
    return 0xFF000000u | (static_cast<SkinColor>(x * 12) << 16) |
           (static_cast<SkinColor>(y * 12) << 8);
  };
  const SkinId id = Put("tile", MakeImage(20, 20, code));
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, Spec(id, kDrawPattern)));
  const SurfaceRef target = Paint(layer, 50, 50);
  // The picture is as wide as the owner, not the source.
  ASSERT_EQ(cairo_image_surface_get_width(layer.bitmap()), 50);
  // 50 = 2 × 20 + 10, so the third tile each way is cut to 10 pixels; probes on both sides of the
  // seams at 19/20 and 39/40 check the tiles are not scaled.
  for (int y : {0, 7, 19, 20, 33, 40, 49}) {
    for (int x : {0, 5, 19, 20, 39, 40, 45, 49}) {
      EXPECT_EQ(Pixel(target.get(), x, y), code(x % 20, y % 20)) << x << "," << y;
    }
  }
}

TEST(ImageLayer, PatternWithAZeroSizedSourceDrawsNothing) {
  const SkinId id = Put("tile0", MakeImage(4, 4, [](int, int) { return kRed; }));
  ImageSpec spec = Spec(id, kDrawPattern);
  // A source 0 wide gives nothing to tile, so the green ground must show everywhere.
  spec.source = {0, 0, 0, 4};
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, spec));
  ExpectPixels(Paint(layer, 8, 8, kGreen).get(), {{0, 0, kGreen}, {7, 7, kGreen}});
}

TEST(ImageLayer, TintMultipliesEveryChannelAlphaIncluded) {
  // Channels multiply one by one: 0xFF80FF40 tinted 0xFFFF8000 gives red 0x80 × 0xFF / 0xFF =
  // 0x80, green 0xFF × 0x80 / 0xFF = 0x80 and blue 0; alphas 0x80 × 0x80 / 0xFF come to about
  // 0x40.
  struct Case {
    SkinColor image, tint, expected;
  } cases[] = {
      {0xFF80FF40u, 0xFFFFFFFFu, 0xFF80FF40u},  // white: unchanged
      {0xFF80FF40u, 0xFFFF8000u, 0xFF808000u},  // channel multiply
      {0xFFFFFFFFu, 0x80FF8000u, 0x80FF8000u},  // the tint's alpha makes it half transparent
      {0x80FFFFFFu, 0x80FFFFFFu, 0x40FFFFFFu},  // alphas multiply
  };
  int n = 0;
  for (const Case& c : cases) {
    const SkinId id =
        Put("tint" + std::to_string(n++), MakeImage(2, 2, [&](int, int) { return c.image; }));
    ImageSpec spec = Spec(id);
    spec.tint = c.tint;
    ImageLayer layer;
    ASSERT_TRUE(BindImageLayer(layer, spec));
    Paint(layer, 2, 2);
    // The layer's own bitmap is read rather than the target, with tolerance 2 for rounding through
    // premultiplied values.
    EXPECT_TRUE(Near(Pixel(layer.bitmap(), 1, 1), c.expected, 2))
        << std::hex << Pixel(layer.bitmap(), 1, 1) << " want " << c.expected;
  }
}

// A 4 x 1 image: magenta, red, magenta, blue.
SkinId KeyedStrip() {
  // Static, so the strip is put into the cache once however many tests call this.
  static const SkinId id =
      Put("strip",
          MakeImage(4, 1, [](int x, int) { return x == 1 ? kRed : (x == 3 ? kBlue : kMagenta); }));
  return id;
}

TEST(ImageLayer, ColourKeyLeavesOutExactlyTheTransparentColour) {
  ImageSpec spec = Spec(KeyedStrip());
  spec.transparent = true;
  spec.transparentColor = kMagenta;
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, spec));
  const SurfaceRef background = MakeSurface(4, 1, kGreen);
  const SurfaceRef target = Paint(layer, 4, 1, 0, background.get());
  // Magenta columns 0 and 2 are keyed out and show the green background copy, while red and blue
  // stay.
  ExpectPixels(target.get(), {{0, 0, kGreen}, {1, 0, kRed}, {2, 0, kGreen}, {3, 0, kBlue}});

  // A colour one step away is not the key.
  spec.transparentColor = 0xFFFF00FEu;
  ASSERT_TRUE(BindImageLayer(layer, spec));
  ExpectPixels(Paint(layer, 4, 1, 0, background.get()).get(), {{0, 0, kMagenta}});
}

TEST(ImageLayer, DeferredTransparencyKeysTheCopyNotThePicture) {
  ImageSpec spec = Spec(KeyedStrip());
  spec.transparent = true;
  spec.transparentColor = kMagenta;
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, spec));
  // With defer set and no background, the picture keeps the key colour and the blit leaves it out
  // instead, so the green ground shows at columns 0 and 2.
  const SurfaceRef target = Paint(layer, 4, 1, kGreen, nullptr, /*defer=*/true);
  EXPECT_TRUE(layer.deferredTransparency());
  EXPECT_EQ(Pixel(layer.bitmap(), 0, 0), kMagenta) << "the picture keeps the key colour";
  ExpectPixels(target.get(), {{0, 0, kGreen}, {1, 0, kRed}, {2, 0, kGreen}, {3, 0, kBlue}});

  // Without the transparent flag the deferred mark changes nothing.
  spec.transparent = false;
  ASSERT_TRUE(BindImageLayer(layer, spec));
  ExpectPixels(Paint(layer, 4, 1, kGreen, nullptr, true).get(), {{0, 0, kMagenta}});
}

TEST(ImageLayer, StretchRotatesAboutTheOwnersCentre) {
  // Left half red, right half blue; a quarter turn clockwise puts red on top.
  const SkinId id =
      Put("halves", MakeImage(20, 20, [](int x, int) { return x < 10 ? kRed : kBlue; }));
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, Spec(id)));
  // Before rotation, red is on the left at (3, 10) and blue on the right at (16, 10).
  ExpectPixels(Paint(layer, 20, 20).get(), {{3, 10, kRed}, {16, 10, kBlue}});
  layer.SetRotationAngle(90.0f);
  EXPECT_FALSE(layer.rendered()) << "a new angle needs a new picture";
  // Turned about the centre (10, 10), the left half moves to the top, so (10, 3) and the corner
  // (3, 3) are red and (10, 16) is blue.
  ExpectPixels(Paint(layer, 20, 20).get(), {{10, 3, kRed}, {10, 16, kBlue}, {3, 3, kRed}});
}

TEST(ImageLayer, StretchScalesTheSourceRectangleWithoutFadingItsEdges) {
  const SkinId id = Put("quad", MakeImage(2, 2, [](int x, int y) {
                          return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kYellow);
                        }));
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, Spec(id)));
  // Each source pixel covers a 20 x 20 block; exact probes at the outermost corners require the
  // full source colour right to the edges.
  ExpectPixels(Paint(layer, 40, 40).get(),
               {{0, 0, kRed}, {2, 2, kRed}, {39, 0, kGreen}, {0, 39, kBlue}, {37, 37, kYellow}});

  ImageSpec part = Spec(id);
  part.source = {1, 0, 1, 1};  // the green pixel alone
  ASSERT_TRUE(BindImageLayer(layer, part));
  // The source {1, 0, 1, 1} stretches the single green pixel over the whole 40 x 40 layer.
  ExpectPixels(Paint(layer, 40, 40).get(), {{0, 0, kGreen}, {39, 39, kGreen}});
}

TEST(ImageLayer, AnUnknownDrawModeDrawsNothing) {
  const SkinId id = Put("mode3", MakeImage(2, 2, [](int, int) { return kRed; }));
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, Spec(id, kDrawNothing)));
  const SurfaceRef background = MakeSurface(4, 4, kBlue);
  // The blue background copy covers the green ground even though the mode draws nothing on top.
  ExpectPixels(Paint(layer, 4, 4, kGreen, background.get()).get(), {{0, 0, kBlue}, {3, 3, kBlue}});
}

TEST(ImageLayer, AnImageThatCannotBeHadFailsTheBindAndPaintsTheTint) {
  ImageSpec spec = Spec(SkinId::FromUtf8("no\\such\\image.png"));
  spec.tint = kCyan;
  ImageLayer layer;
  // The id names no file and no cached image, so the bind fails, yet the layer still paints its
  // cyan tint.
  EXPECT_FALSE(BindImageLayer(layer, spec));
  EXPECT_FALSE(layer.hasImage());
  ExpectPixels(Paint(layer, 3, 3).get(), {{1, 1, kCyan}});
}

TEST(ImageLayer, RendersOncePerBindingOrOwnerSize) {
  const SkinId id = Put("once", MakeImage(2, 2, [](int, int) { return kRed; }));
  // Binding adds exactly one reference to the cached image; counts are compared with the value
  // taken before.
  const int32_t before = ImageCache::Instance().CountOf(id);
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, Spec(id)));
  EXPECT_EQ(ImageCache::Instance().CountOf(id), before + 1);

  SurfaceRef target = MakeSurface(30, 30);
  Context c(target.get());
  BlitImageLayer(layer, 10, 10, c.cr);  // not rendered yet: nothing
  EXPECT_EQ(Pixel(target.get(), 5, 5), 0u);
  RenderImageLayer(layer, 10, 10, nullptr, nullptr, false);  // no target: nothing
  EXPECT_FALSE(layer.rendered());

  RenderImageLayer(layer, 10, 10, c.cr, nullptr, false);
  cairo_surface_t* first = layer.bitmap();
  // A second render at the same owner size keeps the same bitmap; a new size makes a new bitmap of
  // exactly that size.
  RenderImageLayer(layer, 10, 10, c.cr, nullptr, false);
  EXPECT_EQ(layer.bitmap(), first) << "same size: the picture is kept";
  RenderImageLayer(layer, 30, 20, c.cr, nullptr, false);
  ASSERT_NE(layer.bitmap(), nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(layer.bitmap()), 30);
  EXPECT_EQ(cairo_image_surface_get_height(layer.bitmap()), 20);

  // Reset drops the picture but keeps the image; a new bind then swaps the old reference for a new
  // one.
  layer.Reset();
  EXPECT_FALSE(layer.rendered());
  EXPECT_TRUE(layer.hasImage());
  ASSERT_TRUE(BindImageLayer(layer, Spec(id)));  // a new binding counts once more, less the old
  EXPECT_EQ(ImageCache::Instance().CountOf(id), before + 1);
  // Destroy gives back the layer's reference, returning the count to its value before the first
  // bind.
  layer.Destroy();
  EXPECT_EQ(ImageCache::Instance().CountOf(id), before);
}

TEST(ImageLayer, AHugeLayerFromABrokenSkinIsNotComposed) {
  ImageLayer layer;
  // 100000 percent of the owner's width.
  ASSERT_TRUE(BindImageLayer(layer, {0, 0, 100000, 100}, kFull, SkinId(), kRed, false, 0,
                             kDrawStretch, anchor::kPercent));
  // 1000 × 100000 / 100 = 1,000,000 pixels wide: the render counts as done but makes no bitmap,
  // and the blue target is left alone.
  const SurfaceRef target = Paint(layer, 1000, 1000, kBlue);
  EXPECT_TRUE(layer.rendered());
  EXPECT_EQ(layer.bitmap(), nullptr);
  EXPECT_EQ(Pixel(target.get(), 0, 0), kBlue);
}

TEST(ImageLayer, AnchoredLayerTakesItsBackgroundWhereItLands) {
  // The background encodes its own coordinates.
  auto code = [](int x, int y) -> SkinColor {
    return 0xFF000000u | (static_cast<SkinColor>(x) << 16) | (static_cast<SkinColor>(y) << 8);
  };
  const SurfaceRef background = MakeImage(100, 50, code);
  ImageLayer layer;
  // right,bottom: x and y are distances from the right and bottom edges.
  ASSERT_TRUE(BindImageLayer(layer, {10, 5, 20, 10}, kFull, SkinId(), 0x00000000u, false, 0,
                             kDrawStretch, anchor::kRight | anchor::kBottom));
  // Anchored right and bottom, the layer's corner lands at 100 - 10 = 90 and 50 - 5 = 45, so its
  // bitmap starts with the background's pixel (90, 45).
  const SurfaceRef target = Paint(layer, 100, 50, 0, background.get());
  EXPECT_EQ(Pixel(layer.bitmap(), 0, 0), code(90, 45));
  // A fully transparent tint over the copied background gives back the background's own colour
  // inside the layer, and the target stays 0 to its left.
  EXPECT_EQ(Pixel(target.get(), 95, 47), code(95, 47));
  EXPECT_EQ(Pixel(target.get(), 89, 47), 0u) << "nothing outside the layer";
}

TEST(ImageLayer, BlitOverridesStretchPartOfThePicture) {
  const SkinId id = Put("lr", MakeImage(10, 10, [](int x, int) { return x < 5 ? kRed : kBlue; }));
  ImageLayer layer;
  ASSERT_TRUE(BindImageLayer(layer, Spec(id)));
  SurfaceRef target = MakeSurface(40, 10, kGreen);
  Context c(target.get());
  // Rendered at 10 x 10: columns 0 to 4 red and 5 to 9 blue.
  RenderImageLayer(layer, 10, 10, c.cr, nullptr, false);
  const SkinRect rightHalf{5, 0, 5, 10}, wide{0, 0, 20, 10};
  // The right half as source, stretched into a 20-wide destination, fills columns 0 to 19 with
  // blue and leaves column 20 green.
  BlitImageLayer(layer, 10, 10, c.cr, &wide, &rightHalf);
  ExpectPixels(target.get(), {{0, 5, kBlue}, {19, 5, kBlue}, {20, 5, kGreen}});
  const SkinRect moved{30, 0, 10, 10};
  // A destination alone moves the whole picture, at its rendered size, to columns 30 to 39.
  BlitImageLayer(layer, 10, 10, c.cr, &moved, nullptr);
  ExpectPixels(target.get(), {{30, 5, kRed}, {39, 5, kBlue}});
}

}  // namespace
}  // namespace vantor
