// KtControl: the base of every skinned control. A control is made by the
// factory without a window, reads its part of the skin description, and at
// dialog initialisation takes over ("subclasses") a template item, from
// which it receives drawing and mouse input. It keeps its own copy of the
// dialog background behind it.
#pragma once

#include <cairo.h>

#include "controls/IBGTransfer.h"
#include "platform/ItemWindow.h"
#include "skin/ImageCache.h"
#include "skin/SkinScript.h"

namespace vantor {

class KtControl : public ItemHandler, public IBGTransfer {
 public:
  KtControl() = default;
  ~KtControl() override;
  KtControl(const KtControl&) = delete;
  KtControl& operator=(const KtControl&) = delete;

  // Takes over the item: drawing and mouse input come here from now on.
  void Attach(ItemWindow* item);
  void Detach();
  ItemWindow* item() const { return item_; }
  // Called once the control has its item.
  virtual void OnAttached() {}

  // Reads the control's own content of its skin description.
  virtual void ApplySkin(const ControlDescription& /*description*/) {}
  // The background hand-over, or null for a control that takes none.
  virtual IBGTransfer* backgroundInterface() { return this; }

  // Replaces the background copy with the part of `parentBackground` under
  // the control's item.
  void TransferBackground(cairo_surface_t* parentBackground) override;
  cairo_surface_t* backgroundCopy() const { return background_.get(); }

  // The item's client rectangle (0, 0, w, h); empty without an item.
  SkinRect ClientRect() const;
  void Invalidate();

 protected:
  SurfaceRef background_;

 private:
  ItemWindow* item_ = nullptr;
};

// Paints `surface` (or nothing when null) at 0, 0 of `cr`, replacing what
// is there.
void CopySurface(cairo_t* cr, cairo_surface_t* surface);

}  // namespace vantor
