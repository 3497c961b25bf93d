/*
 * Binds a control to an ItemWindow and gives it a private copy of the part of the dialog
 * background under it. Attach first drops any earlier binding, then makes this control the
 * window's handler; Detach unregisters only if the window still points here. TransferBackground
 * crops the parent background to the item rectangle into background_, which subclasses draw over.
 */
#include "controls/KtControl.h"

namespace vantor {

KtControl::~KtControl() {
  Detach();
}

void KtControl::Attach(ItemWindow* item) {
  // Detaching first keeps the previous window from still pointing at this control as its handler.
  Detach();
  item_ = item;
  if (item_ != nullptr) {
    item_->SetHandler(this);
    OnAttached();
  }
}

void KtControl::Detach() {
  // Another control may have taken the window's handler since; it is left in place.
  if (item_ != nullptr && item_->handler() == this) {
    item_->SetHandler(nullptr);
  }
  item_ = nullptr;
}

void KtControl::TransferBackground(cairo_surface_t* parentBackground) {
  // Cleared first, so a detached control, a null background or an empty rectangle leaves no stale
  // copy.
  background_.reset();
  if (item_ == nullptr || parentBackground == nullptr) {
    return;
  }
  const SkinRect r = item_->rect();
  if (r.w <= 0 || r.h <= 0) {
    return;
  }
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.w, r.h);
  background_ = SurfaceRef::Adopt(copy);
  cairo_t* cr = cairo_create(copy);
  // SOURCE replaces pixels alpha included, so transparent parts of the background stay transparent
  // in the copy.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The negative offset crops: an item at (100, 40) sized 80 x 24 gets parent pixels x 100 to 179
  // and y 40 to 63.
  cairo_set_source_surface(cr, parentBackground, -r.x, -r.y);
  cairo_paint(cr);
  cairo_destroy(cr);
}

SkinRect KtControl::ClientRect() const {
  return item_ == nullptr ? SkinRect{} : item_->ClientRect();
}

void KtControl::Invalidate() {
  if (item_ != nullptr) {
    item_->Invalidate();
  }
}

void CopySurface(cairo_t* cr, cairo_surface_t* surface) {
  if (cr == nullptr || surface == nullptr) {
    return;
  }
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  // The fill covers only the surface's own size, which is read with the image-surface getters, so
  // the surface must be an image surface.
  cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface));
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace vantor
