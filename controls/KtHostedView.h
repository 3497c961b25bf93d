// KtHostedView: a skinned control whose picture is a view widget of its
// own (the video surfaces, the web view). It gives the widget to its item,
// which the dialog places, shows, hides or shrinks like any control; the
// widget outlives the dialog's window. Takes no background: the view paints
// its whole area.
#pragma once

#include <gtk/gtk.h>

#include "controls/KtControl.h"

namespace vantor {

class KtHostedView : public KtControl {
 public:
  KtHostedView() = default;
  ~KtHostedView() override;

  // The view to host (referenced); set before or after binding.
  void SetView(GtkWidget* view);
  GtkWidget* view() const { return view_; }

  void OnAttached() override;
  void OnDraw(cairo_t*, uint32_t, uint32_t) override {}
  void TransferBackground(cairo_surface_t*) override {}

 private:
  GtkWidget* view_ = nullptr;
};

}  // namespace vantor
