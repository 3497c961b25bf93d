#include "controls/KtMemDC.h"

#include <cmath>

namespace vantor {

namespace {
// Larger than any screen area a window covers; a bigger request is a fault.
constexpr int64_t kMaxPixels = int64_t{1} << 26;
}  // namespace

KtMemDC::KtMemDC(cairo_t* target, const SkinRect* rect, bool startFromTarget, SkinColor fill)
    : target_(target) {
  Open(rect, startFromTarget, fill);
  if (!cr_) {
    // cairo_create(nullptr) gives the inert context in an error state.
    cr_ = cairo_create(nullptr);
  }
}

void KtMemDC::Open(const SkinRect* rect, bool startFromTarget, SkinColor fill) {
  if (!target_ || cairo_status(target_) != CAIRO_STATUS_SUCCESS) {
    target_ = nullptr;
    return;
  }
  if (rect) {
    rect_ = *rect;
  } else {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(target_, &x1, &y1, &x2, &y2);
    const int left = static_cast<int>(std::floor(x1)), top = static_cast<int>(std::floor(y1));
    rect_ = {left, top, static_cast<int>(std::ceil(x2)) - left,
             static_cast<int>(std::ceil(y2)) - top};
  }
  if (rect_.w <= 0 || rect_.h <= 0) {
    return;
  }
  // The picture is kept in device pixels, so a scaled target (a high
  // resolution screen) loses no detail.
  cairo_surface_t* targetSurface = cairo_get_group_target(target_);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(targetSurface, &scaleX, &scaleY);
  const double pixelsW = std::ceil(rect_.w * scaleX), pixelsH = std::ceil(rect_.h * scaleY);
  if (pixelsW * pixelsH > static_cast<double>(kMaxPixels)) {
    return;
  }
  surface_ = SurfaceRef::Adopt(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(pixelsW), static_cast<int>(pixelsH)));
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
    surface_.reset();
    return;
  }
  cairo_surface_set_device_scale(surface_.get(), scaleX, scaleY);
  cr_ = cairo_create(surface_.get());
  // Same user coordinates as the target.
  cairo_translate(cr_, -rect_.x, -rect_.y);
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  if (startFromTarget) {
    // The target surface seen through the target's transform: user point p
    // of ours shows the target's pixel at user point p.
    cairo_matrix_t toTarget;
    cairo_get_matrix(target_, &toTarget);
    cairo_set_source_surface(cr_, targetSurface, 0, 0);
    cairo_pattern_set_matrix(cairo_get_source(cr_), &toTarget);
  } else {
    cairo_set_source_rgba(cr_, ColorR(fill) / 255.0, ColorG(fill) / 255.0, ColorB(fill) / 255.0,
                          ColorA(fill) / 255.0);
  }
  cairo_paint(cr_);
  cairo_restore(cr_);
}

KtMemDC::~KtMemDC() {
  cairo_destroy(cr_);
  if (!surface_) {
    return;
  }
  cairo_surface_flush(surface_.get());
  cairo_save(target_);
  cairo_set_operator(target_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(target_, surface_.get(), rect_.x, rect_.y);
  cairo_rectangle(target_, rect_.x, rect_.y, rect_.w, rect_.h);
  cairo_fill(target_);
  cairo_restore(target_);
}

}  // namespace vantor
