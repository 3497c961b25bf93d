// ImageLayer: one drawable skin image bound to a cached image. It composes
// its picture once (tint, colour key, stretch/pattern/nine-slice, rotation,
// the background behind it) into a bitmap of its own and paints by copying
// that bitmap.
//
// Life: unbound -> BindImageLayer -> RenderImageLayer (once) -> BlitImageLayer
// (any number of times). Binding again, Reset, a new rotation angle or a new
// owner size make the next render compose the picture anew.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "skin/ImageCache.h"
#include "skin/SkinTypes.h"

namespace vantor {

class ImageLayer {
 public:
  ImageLayer() = default;
  ImageLayer(const ImageLayer&) = delete;
  ImageLayer& operator=(const ImageLayer&) = delete;
  ImageLayer(ImageLayer&& other) noexcept;
  ImageLayer& operator=(ImageLayer&& other) noexcept;
  // Releases the image in the cache and drops the bitmap.
  ~ImageLayer();

  // Drops the layer bitmap and the rendered mark; the image stays bound.
  void Reset();
  // Releases the image and drops the bitmap: back to unbound.
  void Destroy();

  // Degrees, clockwise (stretch mode only). The pivot is the point (owner
  // width / 2, owner height / 2) of the layer's own picture: the owner's
  // centre for a layer that covers its owner, as a gauge's needle does. A
  // different angle drops the rendered picture.
  void SetRotationAngle(float degrees);
  float rotationAngle() const { return rotation_; }

  bool rendered() const { return rendered_; }
  bool hasImage() const { return static_cast<bool>(image_); }
  const SkinId& imageId() const { return imageId_; }
  // The composed picture (the resolved destination's size), or null.
  cairo_surface_t* bitmap() const { return bitmap_.get(); }
  const SkinRect& destination() const { return dest_; }
  const SkinRect& source() const { return source_; }
  uint32_t anchorFlags() const { return anchor_; }
  int32_t drawMode() const { return drawMode_; }
  SkinColor tint() const { return tint_; }
  bool transparent() const { return transparent_; }
  SkinColor transparentColor() const { return transparentColor_; }
  bool deferredTransparency() const { return deferred_; }

  // The destination rectangle resolved against an owner of this size.
  SkinRect ResolvedRect(int32_t ownerWidth, int32_t ownerHeight) const;

 private:
  friend bool BindImageLayer(ImageLayer&, const SkinRect&, const SkinRect&, const SkinId&,
                             SkinColor, bool, SkinColor, int32_t, uint32_t);
  friend void RenderImageLayer(ImageLayer&, int32_t, int32_t, cairo_t*, cairo_surface_t*, bool);
  friend void BlitImageLayer(ImageLayer&, int32_t, int32_t, cairo_t*, const SkinRect*,
                             const SkinRect*);

  void DropImage();
  void Swap(ImageLayer& other) noexcept;
  // The bitmap with the transparent colour made fully transparent; made on
  // the first deferred-transparency copy and kept with the bitmap.
  cairo_surface_t* KeyedBitmap();

  SurfaceRef image_;  // counted in the process-wide cache while held
  SurfaceRef bitmap_;
  SurfaceRef keyedBitmap_;
  bool rendered_ = false;
  bool deferred_ = false;
  int32_t renderedOwnerWidth_ = 0;
  int32_t renderedOwnerHeight_ = 0;
  SkinColor tint_ = kOpaqueWhite;
  int32_t drawMode_ = kDrawStretch;
  SkinRect dest_{0, 0, kFullExtent, kFullExtent};
  SkinRect source_{0, 0, kFullExtent, kFullExtent};
  uint32_t anchor_ = 0;
  SkinId imageId_;
  bool transparent_ = false;
  SkinColor transparentColor_ = 0xFF000000u;
  float rotation_ = 0.0f;
};

// Binds the layer to an image of the process-wide cache (an empty id binds
// no image: the layer then paints its tint as a fill). Drops any previous
// image and picture. False when a non-empty id cannot be acquired; the layer
// is then left without an image.
bool BindImageLayer(ImageLayer& layer, const SkinRect& destination, const SkinRect& source,
                    const SkinId& imageId, SkinColor tint, bool transparent,
                    SkinColor transparentColor, int32_t drawMode, uint32_t anchorFlags);
// The same from a parsed image element.
bool BindImageLayer(ImageLayer& layer, const ImageSpec& spec);

// Composes the layer's picture for an owner (control or dialog client area)
// of ownerWidth x ownerHeight, unless it is already composed for that size.
// `background`, when given, is the owner's background picture (owner
// coordinates); the part behind the layer's resolved rectangle is copied in
// first. With `deferTransparency` the colour key is applied when copying
// instead of now. Nothing happens without a target.
void RenderImageLayer(ImageLayer& layer, int32_t ownerWidth, int32_t ownerHeight, cairo_t* target,
                      cairo_surface_t* background, bool deferTransparency);

// Paints the composed picture onto the target (owner coordinates): at the
// resolved rectangle, or stretched from `sourceOverride` (bitmap
// coordinates) into `destOverride` when either is given. Composites over
// what the target holds. Nothing happens unless the layer is rendered.
void BlitImageLayer(ImageLayer& layer, int32_t ownerWidth, int32_t ownerHeight, cairo_t* target,
                    const SkinRect* destOverride = nullptr,
                    const SkinRect* sourceOverride = nullptr);

}  // namespace vantor
