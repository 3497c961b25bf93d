// KtMemDC: an off-screen drawing surface over a target Cairo context. Drawing
// goes into a private image surface in the target's own coordinates; when the
// KtMemDC ends, the whole rectangle is copied to the target in one block, so
// a half-drawn picture is never seen.
#pragma once

#include <cairo.h>

#include "skin/SkinTypes.h"
#include "skin/SurfaceRef.h"

namespace vantor {

class KtMemDC {
 public:
  // Covers `rect` of the target (its user coordinates), or the target's clip
  // extents when `rect` is null. With `startFromTarget` the surface starts
  // as a copy of what the target shows there; otherwise it is filled with
  // `fill` (the default is the windowing system's white background).
  KtMemDC(cairo_t* target, const SkinRect* rect, bool startFromTarget,
          SkinColor fill = kOpaqueWhite);
  KtMemDC(const KtMemDC&) = delete;
  KtMemDC& operator=(const KtMemDC&) = delete;
  // Copies the picture to the target (replacing what was there).
  ~KtMemDC();

  // The context to draw with; same coordinates as the target's. Never null:
  // without a target or with an empty rectangle it is an inert context in an
  // error state, on which drawing does nothing.
  cairo_t* cr() const { return cr_; }
  operator cairo_t*() const { return cr_; }
  // The off-screen picture (device pixels of the covered rectangle).
  cairo_surface_t* surface() const { return surface_.get(); }
  const SkinRect& rect() const { return rect_; }

 private:
  void Open(const SkinRect* rect, bool startFromTarget, SkinColor fill);

  cairo_t* target_ = nullptr;
  SkinRect rect_;
  SurfaceRef surface_;
  cairo_t* cr_ = nullptr;
};

}  // namespace vantor
