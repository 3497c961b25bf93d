/*
 * Wraps one dialog item as a GTK widget and routes its input to button logic and to the handler.
 * Owner-drawn kinds become drawing areas painted by the handler, and combo boxes report changes as
 * notifications to the dialog. A time picker is a box of three spin buttons, and the web view and
 * video surface kinds are boxes hosting a child view that the item keeps referenced. A press takes
 * the dialog's capture, and for buttons also focus and the pushed look; a release inside the item
 * sends its command. Rect, text, visibility and enabled state outlive the widget, so CreateWidget
 * can rebuild it on a new layout.
 */
#include "platform/ItemWindow.h"

#include <algorithm>

#include "platform/DialogWindow.h"

namespace vantor {

ItemWindow::ItemWindow(DialogWindow& dialog, const ItemTemplate& tmpl)
    : dialog_(dialog), id_(tmpl.id), kind_(tmpl.kind), rect_(tmpl.rect), text_(tmpl.text) {}

ItemWindow::~ItemWindow() {
  // The item's own reference to a hosted view, taken in SetChildWidget, is dropped here.
  if (child_ != nullptr) {
    g_object_unref(child_);
  }
}

bool ItemWindow::OwnerDrawn() const {
  // These kinds get a plain drawing area and raw mouse events; the other kinds use stock GTK
  // widgets.
  return kind_ == ItemKind::kButton || kind_ == ItemKind::kStatic || kind_ == ItemKind::kList;
}

void ItemWindow::CreateWidget(GtkWidget* layout) {
  if (OwnerDrawn()) {
    widget_ = gtk_drawing_area_new();
    gtk_widget_add_events(widget_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                       GDK_ENTER_NOTIFY_MASK | GDK_SCROLL_MASK);
    g_signal_connect(widget_, "draw", G_CALLBACK(OnDrawSignal), this);
    g_signal_connect(widget_, "button-press-event", G_CALLBACK(OnButtonPressSignal), this);
    g_signal_connect(widget_, "button-release-event", G_CALLBACK(OnButtonReleaseSignal), this);
    g_signal_connect(widget_, "motion-notify-event", G_CALLBACK(OnMotionSignal), this);
    g_signal_connect(widget_, "leave-notify-event", G_CALLBACK(OnLeaveSignal), this);
    g_signal_connect(widget_, "enter-notify-event", G_CALLBACK(OnEnterSignal), this);
    g_signal_connect(widget_, "scroll-event", G_CALLBACK(OnScrollSignal), this);
  } else if (kind_ == ItemKind::kComboBox || kind_ == ItemKind::kComboBoxEdit) {
    // widget_ is what sits on the layout, and content_ is what item operations reach into; for the
    // combo, time picker and container kinds they are the same widget.
    content_ = kind_ == ItemKind::kComboBoxEdit ? gtk_combo_box_text_new_with_entry()
                                                : gtk_combo_box_text_new();
    widget_ = content_;
    g_signal_connect(content_, "changed", G_CALLBACK(+[](GtkComboBox*, gpointer self) {
                       auto* item = static_cast<ItemWindow*>(self);
                       // The changed and popup signals become the dialog's selection-change and
                       // drop-down notifications for this item's id.
                       item->dialog_.SendNotify(item->id_, kCbnSelChange, 0);
                     }),
                     this);
    g_signal_connect(content_, "popup", G_CALLBACK(+[](GtkComboBox*, gpointer self) {
                       auto* item = static_cast<ItemWindow*>(self);
                       item->dialog_.SendNotify(item->id_, kCbnDropDown, 0);
                     }),
                     this);
  } else if (kind_ == ItemKind::kTimePicker) {
    widget_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    content_ = widget_;
    // The fields are hour, minute and second, in that order, with limits 23, 59 and 59; wrapping
    // turns 59 stepped up into 0.
    for (int limit : {23, 59, 59}) {
      GtkWidget* spin = gtk_spin_button_new_with_range(0, limit, 1);
      gtk_spin_button_set_wrap(GTK_SPIN_BUTTON(spin), TRUE);
      gtk_box_pack_start(GTK_BOX(widget_), spin, TRUE, TRUE, 0);
      gtk_widget_show(spin);
    }
  } else {  // web view and video surface: containers for a view of their own
    widget_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    content_ = widget_;
    // A handler, when attached, paints under the hosted view.
    g_signal_connect(widget_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer self) {
                       static_cast<ItemWindow*>(self)->Paint(cr);
                       return FALSE;
                     }),
                     this);
    // A child attached while there was no widget, or kept from a destroyed window, is packed into
    // the new container.
    if (child_ != nullptr) {
      gtk_box_pack_start(GTK_BOX(content_), child_, TRUE, TRUE, 0);
      gtk_widget_show(child_);
    }
  }
  // Enabled and visible state that was set while there was no widget takes effect now.
  gtk_widget_set_sensitive(widget_, enabled_);
  gtk_layout_put(GTK_LAYOUT(layout), widget_, rect_.x, rect_.y);
  ApplyGeometry();
  if (visible_) {
    gtk_widget_show(widget_);
  }
}

void ItemWindow::ForgetWidget() {
  hoverTimer_.reset();
  if (dialog_.captureItem() == this) {
    dialog_.ReleaseCapture();
  }
  // The hosted view belongs to its control, not to the window: take it out
  // before the window and its widgets are destroyed.
  if (child_ != nullptr && content_ != nullptr) {
    gtk_container_remove(GTK_CONTAINER(content_), child_);
  }
  // The widgets are not released here: DestroyWindow destroys the whole window after every item
  // has forgotten its own.
  widget_ = nullptr;
  content_ = nullptr;
  // A press cannot finish without a widget, so the press flag and the pushed look are dropped.
  pressed_ = pushed_ = false;
}

void ItemWindow::SetChildWidget(GtkWidget* child) {
  // Only the container kinds host a view; for the other kinds the call does nothing and takes no
  // reference.
  if (kind_ != ItemKind::kWebView && kind_ != ItemKind::kVideoSurface) {
    return;
  }
  if (child_ != nullptr) {
    if (content_ != nullptr) {
      gtk_container_remove(GTK_CONTAINER(content_), child_);
    }
    g_object_unref(child_);
  }
  // The item's own reference keeps the view alive while it sits in no container, such as between
  // windows.
  child_ = child != nullptr ? GTK_WIDGET(g_object_ref(child)) : nullptr;
  if (child_ != nullptr && content_ != nullptr) {
    gtk_box_pack_start(GTK_BOX(content_), child_, TRUE, TRUE, 0);
    gtk_widget_show(child_);
  }
}

namespace {

// The three spin buttons of a time picker, in order.
bool TimeFields(GtkWidget* box, GtkSpinButton* fields[3]) {
  if (box == nullptr) {
    return false;
  }
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  int n = 0;
  // The packing order from CreateWidget is hour, minute, second; fewer than three children means
  // failure.
  for (GList* l = children; l != nullptr && n < 3; l = l->next) {
    fields[n++] = GTK_SPIN_BUTTON(l->data);
  }
  g_list_free(children);
  return n == 3;
}

}  // namespace

bool ItemWindow::GetTime(int& hour, int& minute, int& second) const {
  GtkSpinButton* fields[3];
  // Fails for other kinds, and while there is no widget, leaving the outputs untouched.
  if (kind_ != ItemKind::kTimePicker || !TimeFields(content_, fields)) {
    return false;
  }
  hour = gtk_spin_button_get_value_as_int(fields[0]);
  minute = gtk_spin_button_get_value_as_int(fields[1]);
  second = gtk_spin_button_get_value_as_int(fields[2]);
  return true;
}

bool ItemWindow::SetTime(int hour, int minute, int second) {
  GtkSpinButton* fields[3];
  if (kind_ != ItemKind::kTimePicker || !TimeFields(content_, fields)) {
    return false;
  }
  // The spin button clamps values to its range: SetTime(25, 0, 0) shows hour 23.
  gtk_spin_button_set_value(fields[0], hour);
  gtk_spin_button_set_value(fields[1], minute);
  gtk_spin_button_set_value(fields[2], second);
  return true;
}

void ItemWindow::ApplyGeometry() {
  if (widget_ == nullptr) {
    return;
  }
  GtkWidget* layout = gtk_widget_get_parent(widget_);
  if (layout != nullptr) {
    gtk_layout_move(GTK_LAYOUT(layout), widget_, rect_.x, rect_.y);
  }
  gtk_widget_set_size_request(widget_, std::max(0, rect_.w), std::max(0, rect_.h));
}

void ItemWindow::Move(const SkinRect& rect, bool repaint) {
  // Only a size change reaches the handler; a move alone stays silent.
  const bool resized = rect.w != rect_.w || rect.h != rect_.h;
  rect_ = rect;
  ApplyGeometry();
  if (resized && handler_ != nullptr) {
    handler_->OnItemResized(rect_.w, rect_.h);
  }
  if (repaint) {
    Invalidate();
  }
}

void ItemWindow::Show(bool visible) {
  visible_ = visible;
  if (widget_ != nullptr) {
    gtk_widget_set_visible(widget_, visible);
  }
  if (!visible) {
    hoverTimer_.reset();
  }
}

void ItemWindow::Enable(bool enabled) {
  enabled_ = enabled;
  if (widget_ != nullptr) {
    gtk_widget_set_sensitive(widget_, enabled);
  }
  if (!enabled) {
    // Disabling mid-press drops the press and the capture, so the later release clicks nothing.
    pressed_ = pushed_ = false;
    if (dialog_.captureItem() == this) {
      dialog_.ReleaseCapture();
    }
  }
}

void ItemWindow::Invalidate() {
  if (widget_ != nullptr) {
    gtk_widget_queue_draw(widget_);
  }
}

void ItemWindow::SetText(const std::string& text) {
  text_ = text;
}

bool ItemWindow::focused() const {
  return dialog_.focusItem() == this;
}

uint32_t ItemWindow::ButtonState() const {
  return (pushed_ ? kBstPushed : 0u) | (focused() ? kBstFocus : 0u);
}

uint32_t ItemWindow::DrawState() const {
  return (pushed_ ? kOdsSelected : 0u) | (focused() ? kOdsFocus : 0u) |
         (enabled_ ? 0u : kOdsDisabled);
}

void ItemWindow::TrackMouse(unsigned hoverMs) {
  // Arms a single leave notification; HandleLeave clears the flag, so the next leave needs another
  // TrackMouse.
  trackLeave_ = true;
  hoverMs_ = std::max(1u, hoverMs);
  hoverTimer_.reset(g_timeout_add(
      hoverMs_,
      +[](gpointer self) -> gboolean {
        auto* item = static_cast<ItemWindow*>(self);
        // The source ends itself by returning G_SOURCE_REMOVE, so the handle is released rather
        // than reset, which would remove the source again.
        item->hoverTimer_.release();
        if (item->handler_ != nullptr) {
          item->handler_->OnMouseHover(item->lastX_, item->lastY_);
        }
        return G_SOURCE_REMOVE;
      },
      this));
}

void ItemWindow::Paint(cairo_t* cr) {
  if (handler_ != nullptr) {
    handler_->OnDraw(cr, kOdaDrawEntire, DrawState());
  }
}

bool ItemWindow::Inside(int x, int y) const {
  // Uses item-local coordinates with the right and bottom edges excluded: a 100x20 item contains
  // (99,19) but not (100,19).
  return x >= 0 && y >= 0 && x < rect_.w && y < rect_.h;
}

void ItemWindow::HandlePress(int x, int y, int button, bool doubleClick) {
  // Other buttons, and presses on a disabled item, do nothing.
  if (button != 1 || !enabled_) {
    return;
  }
  DialogWindow::NoteLeftButton(true);
  lastX_ = x;
  lastY_ = y;
  if (kind_ == ItemKind::kButton) {
    dialog_.SetFocusItem(this);
  }
  pressed_ = true;
  // While this item holds the capture, motion and the release over the dialog background come to
  // it in its own coordinates.
  dialog_.SetCapture(this);
  if (handler_ != nullptr) {
    if (doubleClick) {
      handler_->OnDoubleClick(x, y);
    } else {
      handler_->OnMousePress(x, y);
    }
  }
  if (kind_ == ItemKind::kButton && !pushed_) {
    pushed_ = true;
    Invalidate();
  }
}

void ItemWindow::HandleRelease(int x, int y, int button) {
  if (button != 1) {
    return;
  }
  DialogWindow::NoteLeftButton(false);
  // pressed_ is read and cleared before the handler runs, so a release after CancelPress or
  // Enable(false) reaches no handler and clicks nothing.
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (dialog_.captureItem() == this) {
    dialog_.ReleaseCapture();
  }
  if (handler_ != nullptr && wasPressed) {
    handler_->OnMouseRelease(x, y);
  }
  if (kind_ == ItemKind::kButton && wasPressed) {
    // A click needs the button still pushed and the release inside it: pressing, dragging out and
    // releasing there sends nothing.
    const bool click = pushed_ && Inside(x, y);
    pushed_ = false;
    Invalidate();
    if (click && enabled_) {
      dialog_.SendCommand(id_);  // may end or destroy the dialog
    }
  }
}

void ItemWindow::HandleMotion(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  // While a button is held, pushed_ follows whether the pointer is over it, and the button is
  // redrawn only when that changes.
  if (kind_ == ItemKind::kButton && pressed_) {
    const bool inside = Inside(x, y);
    if (inside != pushed_) {
      pushed_ = inside;
      Invalidate();
    }
  }
  if (handler_ != nullptr) {
    handler_->OnMouseMove(x, y);
  }
}

void ItemWindow::HandleLeave() {
  hoverTimer_.reset();
  if (!trackLeave_) {
    return;
  }
  trackLeave_ = false;
  if (handler_ != nullptr) {
    handler_->OnMouseLeave();
  }
}

void ItemWindow::CancelPress() {
  if (dialog_.captureItem() == this) {
    dialog_.ReleaseCapture();
  }
  if (pushed_) {
    Invalidate();
  }
  pressed_ = pushed_ = false;
}

void ItemWindow::HandleScroll(int steps) {
  if (handler_ != nullptr) {
    handler_->OnMouseWheel(steps);
  }
}

gboolean ItemWindow::OnDrawSignal(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<ItemWindow*>(self)->Paint(cr);
  return TRUE;
}

void ItemWindow::ForwardPressToDialog(GdkEventButton* ev) {
  const SkinRect& d = dialog_.windowRect();
  int originX = d.x;
  int originY = d.y;
  if (GtkWindow* w = dialog_.gtkWindow(); w != nullptr) {
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(w)), &originX, &originY);
  }
  // The root position is made relative to the dialog window, with the stored window rect as the
  // fallback origin.
  dialog_.HandleBackgroundPress(
      static_cast<int>(ev->x_root) - originX, static_cast<int>(ev->y_root) - originY,
      static_cast<int>(ev->x_root), static_cast<int>(ev->y_root), ev->time);
}

gboolean ItemWindow::OnButtonPressSignal(GtkWidget*, GdkEventButton* ev, gpointer self) {
  auto* item = static_cast<ItemWindow*>(self);
  // Triple clicks are dropped; GDK has already delivered the single presses before them.
  if (ev->type == GDK_3BUTTON_PRESS) {
    return TRUE;
  }
  const bool takesMouse = item->kind_ != ItemKind::kStatic;
  // A static item whose handler does not want the mouse passes a left press on to the dialog as a
  // background press.
  if (!takesMouse && (item->handler_ == nullptr || !item->handler_->WantsMouse())) {
    if (ev->button == 1 && ev->type == GDK_BUTTON_PRESS) {
      item->ForwardPressToDialog(ev);
    }
    return TRUE;
  }
  // GDK sends a double click as a GDK_2BUTTON_PRESS after two single presses, so the handler sees
  // press, press, then double click.
  item->HandlePress(static_cast<int>(ev->x), static_cast<int>(ev->y), static_cast<int>(ev->button),
                    ev->type == GDK_2BUTTON_PRESS);
  return TRUE;
}

gboolean ItemWindow::OnButtonReleaseSignal(GtkWidget*, GdkEventButton* ev, gpointer self) {
  static_cast<ItemWindow*>(self)->HandleRelease(static_cast<int>(ev->x), static_cast<int>(ev->y),
                                                static_cast<int>(ev->button));
  return TRUE;
}

gboolean ItemWindow::OnMotionSignal(GtkWidget*, GdkEventMotion* ev, gpointer self) {
  static_cast<ItemWindow*>(self)->HandleMotion(static_cast<int>(ev->x), static_cast<int>(ev->y));
  return TRUE;
}

// Entering the item is a pointer move into it (X reports a warp into a
// window as a crossing only).
gboolean ItemWindow::OnEnterSignal(GtkWidget*, GdkEventCrossing* ev, gpointer self) {
  // Crossings into or out of the item's own child windows are not entries or leaves of the item.
  if (ev->detail != GDK_NOTIFY_INFERIOR) {
    static_cast<ItemWindow*>(self)->HandleMotion(static_cast<int>(ev->x), static_cast<int>(ev->y));
  }
  return FALSE;
}

gboolean ItemWindow::OnLeaveSignal(GtkWidget*, GdkEventCrossing* ev, gpointer self) {
  if (ev->detail != GDK_NOTIFY_INFERIOR) {
    static_cast<ItemWindow*>(self)->HandleLeave();
  }
  return FALSE;
}

gboolean ItemWindow::OnScrollSignal(GtkWidget*, GdkEventScroll* ev, gpointer self) {
  int steps = 0;
  if (ev->direction == GDK_SCROLL_UP) {
    steps = -1;
  } else if (ev->direction == GDK_SCROLL_DOWN) {
    steps = 1;
  } else if (ev->direction == GDK_SCROLL_SMOOTH) {
    // Up is -1 and down is +1; smooth scrolling gives one step in the sign of delta_y, and
    // horizontal scrolling gives none.
    steps = ev->delta_y > 0 ? 1 : (ev->delta_y < 0 ? -1 : 0);
  }
  if (steps != 0) {
    static_cast<ItemWindow*>(self)->HandleScroll(steps);
  }
  return TRUE;
}

}  // namespace vantor
