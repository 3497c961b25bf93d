/*
 * Holds one reference on the hosted widget and gives it to the item, whether set before or after
 * attaching; destruction detaches the child, then drops the reference.
 */
#include "controls/KtHostedView.h"

namespace vantor {

KtHostedView::~KtHostedView() {
  if (item() != nullptr && view_ != nullptr) {
    item()->SetChildWidget(nullptr);
  }
  if (view_ != nullptr) {
    g_object_unref(view_);
  }
}

void KtHostedView::SetView(GtkWidget* view) {
  if (view != nullptr) {
    g_object_ref(view);
  }
  if (view_ != nullptr) {
    g_object_unref(view_);
  }
  view_ = view;
  if (item() != nullptr) {
    item()->SetChildWidget(view_);
  }
}

void KtHostedView::OnAttached() {
  if (view_ != nullptr) {
    item()->SetChildWidget(view_);
  }
}

}  // namespace vantor
