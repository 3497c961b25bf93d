/*
 * Holds one Cairo surface reference per non-null SurfaceRef. Adopt takes over the caller's
 * reference, while Share and copying add one with cairo_surface_reference. reset and the
 * destructor give it back with cairo_surface_destroy. Moves pass the pointer on and null the
 * source, so exactly one object releases it.
 */
#include "skin/SurfaceRef.h"

#include <utility>

namespace vantor {

SurfaceRef SurfaceRef::Adopt(cairo_surface_t* surface) {
  return SurfaceRef(surface);
}

SurfaceRef SurfaceRef::Share(cairo_surface_t* surface) {
  return SurfaceRef(surface ? cairo_surface_reference(surface) : nullptr);
}

SurfaceRef::SurfaceRef(const SurfaceRef& other)
    : surface_(other.surface_ ? cairo_surface_reference(other.surface_) : nullptr) {}

SurfaceRef& SurfaceRef::operator=(const SurfaceRef& other) {
  if (this != &other) {
    // Copy-and-swap: the new reference is taken first, and the old surface is released when `copy`
    // is destroyed.
    SurfaceRef copy(other);
    std::swap(surface_, copy.surface_);
  }
  return *this;
}

SurfaceRef::SurfaceRef(SurfaceRef&& other) noexcept : surface_(other.surface_) {
  other.surface_ = nullptr;
}

SurfaceRef& SurfaceRef::operator=(SurfaceRef&& other) noexcept {
  if (this != &other) {
    // The surface already held is released before taking over other's, so assigning over a live
    // ref does not lose a reference.
    reset();
    surface_ = other.surface_;
    other.surface_ = nullptr;
  }
  return *this;
}

SurfaceRef::~SurfaceRef() {
  reset();
}

void SurfaceRef::reset() {
  if (surface_) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
}

int SurfaceRef::width() const {
  return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}

int SurfaceRef::height() const {
  return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

}  // namespace vantor
