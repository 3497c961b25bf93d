#include "skin/ImageLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "skin/AttributeGrammar.h"

namespace vantor {

namespace {

constexpr double kPi = 3.14159265358979323846;

inline uint8_t Mul255(unsigned a, unsigned b) {
  const unsigned t = a * b + 0x80u;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// The straight (not premultiplied) colour of a premultiplied pixel, with
// alpha dropped, in 0x00RRGGBB form.
inline uint32_t StraightRgb(uint32_t pixel) {
  const unsigned a = pixel >> 24;
  if (a == 0xFF || a == 0) {
    return pixel & 0xFFFFFFu;
  }
  auto un = [a](unsigned c) { return std::min(255u, (c * 255u + a / 2) / a); };
  return (un((pixel >> 16) & 0xFF) << 16) | (un((pixel >> 8) & 0xFF) << 8) | un(pixel & 0xFF);
}

// A layer larger than this comes from a broken skin (a percentage in the
// thousands, say) and is not composed: eight 4K screens' worth.
constexpr int64_t kMaxLayerPixels = int64_t{1} << 26;

SurfaceRef NewSurface(int width, int height) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxLayerPixels) {
    return {};
  }
  SurfaceRef s = SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
    return {};
  }
  return s;
}

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// The image as the layer draws from it: the cached image itself, or a tinted
// and colour-keyed copy of the part the source rectangle covers. Pixel (0, 0)
// of `surface` is image pixel (x, y).
struct Prepared {
  SurfaceRef surface;
  int x = 0, y = 0, w = 0, h = 0;
};

// The colour key is matched against the image's own colours, before the
// tint: the skin names a colour of the image file. Alpha takes no part in
// the match.
Prepared PrepareSource(const SurfaceRef& image, const SkinRect& src, SkinColor tint, bool keyed,
                       SkinColor key) {
  const int iw = image.width(), ih = image.height();
  const int64_t x0 = std::clamp<int64_t>(src.x, 0, iw);
  const int64_t y0 = std::clamp<int64_t>(src.y, 0, ih);
  const int64_t x1 = std::clamp<int64_t>(int64_t{src.x} + src.w, 0, iw);
  const int64_t y1 = std::clamp<int64_t>(int64_t{src.y} + src.h, 0, ih);
  if (x1 <= x0 || y1 <= y0) {
    return {};
  }
  const bool plain = tint == kOpaqueWhite && !keyed;
  if (plain && x0 == 0 && y0 == 0 && x1 == iw && y1 == ih) {
    return {image, 0, 0, iw, ih};
  }
  // A copy of just the part used, so that a stretched edge repeats its own
  // pixels rather than blending in its neighbours from the image.
  const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  SurfaceRef copy = NewSurface(w, h);
  if (!copy) {
    return {};
  }
  {
    ContextPtr cr(cairo_create(copy.get()));
    cairo_set_source_surface(cr.get(), image.get(), static_cast<double>(-x0),
                             static_cast<double>(-y0));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  Prepared prepared{std::move(copy), static_cast<int>(x0), static_cast<int>(y0), w, h};
  if (plain) {
    return prepared;
  }
  cairo_surface_flush(prepared.surface.get());
  unsigned char* data = cairo_image_surface_get_data(prepared.surface.get());
  const int stride = cairo_image_surface_get_stride(prepared.surface.get());
  const unsigned ta = ColorA(tint), tr = ColorR(tint), tg = ColorG(tint), tb = ColorB(tint);
  const uint32_t keyRgb = key & 0xFFFFFFu;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      if (keyed && (p >> 24) != 0 && StraightRgb(p) == keyRgb) {
        row[x] = 0;
        continue;
      }
      // Scaling straight R by tr/255 and A by ta/255 scales premultiplied R
      // by both.
      const unsigned a = Mul255(p >> 24, ta);
      const unsigned r = Mul255(Mul255((p >> 16) & 0xFF, tr), ta);
      const unsigned g = Mul255(Mul255((p >> 8) & 0xFF, tg), ta);
      const unsigned b = Mul255(Mul255(p & 0xFF, tb), ta);
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(prepared.surface.get());
  return prepared;
}

// Draws image rectangle (sx, sy, sw, sh) scaled into (dx, dy, dw, dh) under
// the current transform. Source pixels outside the prepared part stay
// undrawn.
void PaintPiece(cairo_t* cr, const Prepared& p, double sx, double sy, double sw, double sh,
                double dx, double dy, double dw, double dh, cairo_filter_t filter) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
    return;
  }
  const double vx0 = std::max<double>(sx, p.x), vy0 = std::max<double>(sy, p.y);
  const double vx1 = std::min<double>(sx + sw, p.x + p.w);
  const double vy1 = std::min<double>(sy + sh, p.y + p.h);
  if (vx1 <= vx0 || vy1 <= vy0) {
    return;
  }
  const double kx = dw / sw, ky = dh / sh;
  cairo_save(cr);
  cairo_rectangle(cr, dx + (vx0 - sx) * kx, dy + (vy0 - sy) * ky, (vx1 - vx0) * kx,
                  (vy1 - vy0) * ky);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, kx, ky);
  cairo_set_source_surface(cr, p.surface.get(), p.x - sx, p.y - sy);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  // Pad: a stretched edge keeps its colour instead of fading out.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, filter);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Tiles the source rectangle unscaled from (0, 0), cut at w x h.
void PaintPattern(cairo_t* cr, const Prepared& p, const SkinRect& src, int w, int h) {
  if (src.w <= 0 || src.h <= 0) {
    return;
  }
  // One tile, no larger than the layer: a wider tile is cut anyway.
  SurfaceRef tile = NewSurface(std::min(src.w, w), std::min(src.h, h));
  if (!tile) {
    return;
  }
  {
    ContextPtr tcr(cairo_create(tile.get()));
    cairo_set_source_surface(tcr.get(), p.surface.get(), p.x - src.x, p.y - src.y);
    cairo_paint(tcr.get());
  }
  cairo_save(cr);
  cairo_set_source_surface(cr, tile.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Nine-slice: unscaled corners, edges stretched from one source column or
// row, the centre from one source pixel.
void PaintButtonFace(cairo_t* cr, const Prepared& p, const SkinRect& s, int w, int h) {
  if (s.w <= 0 || s.h <= 0) {
    return;
  }
  const int f = std::min(w, s.w) / 2;  // corner width
  const int g = std::min(h, s.h) / 2;  // corner height
  const int right = s.x + s.w - f, bottom = s.y + s.h - g;
  const int midW = w - 2 * f, midH = h - 2 * g;
  constexpr cairo_filter_t kNearest = CAIRO_FILTER_NEAREST;
  // corners
  PaintPiece(cr, p, s.x, s.y, f, g, 0, 0, f, g, kNearest);
  PaintPiece(cr, p, right, s.y, f, g, w - f, 0, f, g, kNearest);
  PaintPiece(cr, p, s.x, bottom, f, g, 0, h - g, f, g, kNearest);
  PaintPiece(cr, p, right, bottom, f, g, w - f, h - g, f, g, kNearest);
  // top and bottom edges
  PaintPiece(cr, p, s.x + f, s.y, 1, g, f, 0, midW, g, kNearest);
  PaintPiece(cr, p, s.x + f, bottom, 1, g, f, h - g, midW, g, kNearest);
  // left and right edges
  PaintPiece(cr, p, s.x, s.y + g, f, 1, 0, g, f, midH, kNearest);
  PaintPiece(cr, p, right, s.y + g, f, 1, w - f, g, f, midH, kNearest);
  // centre
  PaintPiece(cr, p, s.x + f, s.y + g, 1, 1, f, g, midW, midH, kNearest);
}

}  // namespace

// ---- ImageLayer ----

ImageLayer::ImageLayer(ImageLayer&& other) noexcept {
  Swap(other);
}

ImageLayer& ImageLayer::operator=(ImageLayer&& other) noexcept {
  if (this != &other) {
    Destroy();
    Swap(other);
  }
  return *this;
}

ImageLayer::~ImageLayer() {
  Destroy();
}

void ImageLayer::Swap(ImageLayer& o) noexcept {
  std::swap(image_, o.image_);
  std::swap(bitmap_, o.bitmap_);
  std::swap(keyedBitmap_, o.keyedBitmap_);
  std::swap(rendered_, o.rendered_);
  std::swap(deferred_, o.deferred_);
  std::swap(renderedOwnerWidth_, o.renderedOwnerWidth_);
  std::swap(renderedOwnerHeight_, o.renderedOwnerHeight_);
  std::swap(tint_, o.tint_);
  std::swap(drawMode_, o.drawMode_);
  std::swap(dest_, o.dest_);
  std::swap(source_, o.source_);
  std::swap(anchor_, o.anchor_);
  std::swap(imageId_, o.imageId_);
  std::swap(transparent_, o.transparent_);
  std::swap(transparentColor_, o.transparentColor_);
  std::swap(rotation_, o.rotation_);
}

void ImageLayer::Reset() {
  bitmap_.reset();
  keyedBitmap_.reset();
  rendered_ = false;
}

void ImageLayer::DropImage() {
  if (image_) {
    // Through the process-wide cache by id: the layer never outlives a
    // pointer to a cache that is gone.
    vantor::ReleaseImage(imageId_);
    image_.reset();
  }
}

void ImageLayer::Destroy() {
  DropImage();
  Reset();
}

void ImageLayer::SetRotationAngle(float degrees) {
  if (degrees != rotation_) {
    rotation_ = degrees;
    Reset();
  }
}

SkinRect ImageLayer::ResolvedRect(int32_t ownerWidth, int32_t ownerHeight) const {
  SkinRect r = dest_;
  ResolvePlacement(ownerWidth, ownerHeight, r, anchor_);
  return r;
}

cairo_surface_t* ImageLayer::KeyedBitmap() {
  if (keyedBitmap_ || !bitmap_) {
    return keyedBitmap_ ? keyedBitmap_.get() : bitmap_.get();
  }
  const int w = bitmap_.width(), h = bitmap_.height();
  SurfaceRef keyed = NewSurface(w, h);
  if (!keyed) {
    return bitmap_.get();
  }
  cairo_surface_flush(bitmap_.get());
  cairo_surface_flush(keyed.get());
  const unsigned char* in = cairo_image_surface_get_data(bitmap_.get());
  unsigned char* out = cairo_image_surface_get_data(keyed.get());
  const int inStride = cairo_image_surface_get_stride(bitmap_.get());
  const int outStride = cairo_image_surface_get_stride(keyed.get());
  const uint32_t keyRgb = transparentColor_ & 0xFFFFFFu;
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const uint32_t*>(in + static_cast<ptrdiff_t>(y) * inStride);
    auto* d = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * outStride);
    for (int x = 0; x < w; ++x) {
      d[x] = StraightRgb(s[x]) == keyRgb ? 0u : s[x];
    }
  }
  cairo_surface_mark_dirty(keyed.get());
  keyedBitmap_ = std::move(keyed);
  return keyedBitmap_.get();
}

// ---- operations ----

bool BindImageLayer(ImageLayer& layer, const SkinRect& destination, const SkinRect& source,
                    const SkinId& imageId, SkinColor tint, bool transparent,
                    SkinColor transparentColor, int32_t drawMode, uint32_t anchorFlags) {
  layer.DropImage();
  layer.Reset();
  layer.imageId_ = imageId;
  // Stored before acquiring, so that a layer whose image cannot be had
  // paints its own tint as the fill.
  layer.transparent_ = transparent;
  layer.tint_ = tint;
  layer.drawMode_ = drawMode;
  layer.transparentColor_ = transparentColor;
  layer.dest_ = destination;
  layer.source_ = source;
  layer.anchor_ = anchorFlags;
  if (!imageId.empty()) {
    layer.image_ = AcquireImage(imageId);
    if (!layer.image_) {
      return false;
    }
  }
  return true;
}

bool BindImageLayer(ImageLayer& layer, const ImageSpec& spec) {
  return BindImageLayer(layer, spec.dest, spec.source, spec.imageId, spec.tint, spec.transparent,
                        spec.transparentColor, spec.drawMode, spec.anchor);
}

void RenderImageLayer(ImageLayer& layer, int32_t ownerWidth, int32_t ownerHeight, cairo_t* target,
                      cairo_surface_t* background, bool deferTransparency) {
  if (!target) {
    return;
  }
  if (layer.rendered_ && ownerWidth == layer.renderedOwnerWidth_ &&
      ownerHeight == layer.renderedOwnerHeight_) {
    return;
  }
  layer.Reset();
  const SkinRect r = layer.ResolvedRect(ownerWidth, ownerHeight);
  layer.renderedOwnerWidth_ = ownerWidth;
  layer.renderedOwnerHeight_ = ownerHeight;
  layer.rendered_ = true;
  SurfaceRef work = NewSurface(r.w, r.h);
  if (!work) {
    return;  // nothing to show at this size
  }
  ContextPtr holder(cairo_create(work.get()));
  cairo_t* cr = holder.get();
  if (background) {
    // Taken where the layer lands, anchors applied.
    cairo_set_source_surface(cr, background, -r.x, -r.y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  if (layer.image_) {
    SkinRect src = layer.source_;
    if (src.w == kFullExtent) {
      src.w = layer.image_.width();
    }
    if (src.h == kFullExtent) {
      src.h = layer.image_.height();
    }
    layer.deferred_ = deferTransparency;
    const bool keyNow = !deferTransparency && layer.transparent_;
    const Prepared p =
        PrepareSource(layer.image_, src, layer.tint_, keyNow, layer.transparentColor_);
    if (p.surface) {
      switch (layer.drawMode_) {
        case kDrawStretch:
          if (layer.rotation_ != 0.0f) {
            const double cx = ownerWidth / 2, cy = ownerHeight / 2;
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, layer.rotation_ * kPi / 180.0);
            cairo_translate(cr, -cx, -cy);
          }
          PaintPiece(cr, p, src.x, src.y, src.w, src.h, 0, 0, r.w, r.h, CAIRO_FILTER_BILINEAR);
          break;
        case kDrawPattern:
          PaintPattern(cr, p, src, r.w, r.h);
          break;
        case kDrawButtonFace:
          PaintButtonFace(cr, p, src, r.w, r.h);
          break;
        default:
          break;  // a mode from an unknown keyword draws nothing
      }
    }
  } else {
    const SkinColor c = layer.tint_;
    cairo_set_source_rgba(cr, ColorR(c) / 255.0, ColorG(c) / 255.0, ColorB(c) / 255.0,
                          ColorA(c) / 255.0);
    cairo_paint(cr);
  }
  holder.reset();
  cairo_surface_flush(work.get());
  layer.bitmap_ = std::move(work);
}

void BlitImageLayer(ImageLayer& layer, int32_t ownerWidth, int32_t ownerHeight, cairo_t* target,
                    const SkinRect* destOverride, const SkinRect* sourceOverride) {
  if (!layer.rendered_ || !target || !layer.bitmap_) {
    return;
  }
  const SkinRect r = layer.ResolvedRect(ownerWidth, ownerHeight);
  const bool keyed = layer.deferred_ && layer.transparent_;
  cairo_save(target);
  if (keyed || destOverride || sourceOverride) {
    const SkinRect to = destOverride ? *destOverride : r;
    const SkinRect from = sourceOverride ? *sourceOverride : SkinRect{0, 0, r.w, r.h};
    if (to.w > 0 && to.h > 0 && from.w > 0 && from.h > 0) {
      cairo_surface_t* picture = keyed ? layer.KeyedBitmap() : layer.bitmap_.get();
      cairo_rectangle(target, to.x, to.y, to.w, to.h);
      cairo_clip(target);
      cairo_translate(target, to.x, to.y);
      cairo_scale(target, static_cast<double>(to.w) / from.w, static_cast<double>(to.h) / from.h);
      cairo_set_source_surface(target, picture, -from.x, -from.y);
      cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_NEAREST);
      cairo_paint(target);
    }
  } else {
    cairo_rectangle(target, r.x, r.y, std::min(r.w, layer.bitmap_.width()),
                    std::min(r.h, layer.bitmap_.height()));
    cairo_clip(target);
    cairo_set_source_surface(target, layer.bitmap_.get(), r.x, r.y);
    cairo_paint(target);
  }
  cairo_restore(target);
}

}  // namespace vantor
