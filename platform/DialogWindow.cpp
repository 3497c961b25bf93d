/*
 * Hosts a skinned dialog in an undecorated GTK window. Declared items become widgets on a
 * GtkLayout when the window is made. Window and layout signals reach virtual handlers through
 * static trampolines. DoModal runs a nested GMainLoop until EndDialog or DestroyWindow quits it,
 * then destroys the window; Create shows the window without waiting. Timers and posted messages
 * hold weak references to the self_ cell, which the destructor drops first, so their callbacks do
 * nothing once the dialog is gone.
 */
#include "platform/DialogWindow.h"

#include <utility>

namespace vantor {

namespace {

// Fallback for IsLeftButtonDown when no display can be queried; the button-1 press and release
// handlers of dialogs and items update it.
bool g_leftButtonDown = false;

struct PostedMessage {
  std::weak_ptr<DialogWindow*> target;
  uint32_t msg;
  uintptr_t wParam;
  intptr_t lParam;
};

}  // namespace

DialogWindow::DialogWindow(DialogWindow* parent)
    : parent_(parent), self_(std::make_shared<DialogWindow*>(this)) {}

DialogWindow::~DialogWindow() {
  self_.reset();
  timers_.clear();
  DestroyWindow();
}

ItemWindow* DialogWindow::DeclareItem(uint32_t id, ItemKind kind, SkinRect rect, std::string text) {
  // try_emplace leaves an existing entry alone, so a repeated id returns the first item and
  // ignores the new template.
  auto [it, added] = items_.try_emplace(id);
  if (added) {
    it->second = std::make_unique<ItemWindow>(*this, ItemTemplate{id, kind, rect, std::move(text)});
    // An item declared after the window exists gets its widget at once; items declared earlier get
    // theirs in MakeWindow.
    if (layout_ != nullptr) {
      it->second->CreateWidget(layout_);
    }
  }
  return it->second.get();
}

ItemWindow* DialogWindow::GetItem(uint32_t id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}

bool DialogWindow::MakeWindow() {
  // An existing window or an offscreen composition blocks a second window; DoModal then returns -1
  // and Create returns false.
  if (HasWindow()) {
    return false;
  }
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_decorated(window_, FALSE);
  gtk_window_set_title(window_, title_.c_str());
  if (parent_ != nullptr && parent_->window_ != nullptr) {
    gtk_window_set_transient_for(window_, parent_->window_);
  }
  layout_ = gtk_layout_new(nullptr, nullptr);
  gtk_widget_add_events(layout_,
                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  gtk_container_add(GTK_CONTAINER(window_), layout_);
  gtk_widget_show(layout_);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteSignal), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeySignal), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigureSignal), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowStateSignal), this);
  g_signal_connect(layout_, "draw", G_CALLBACK(OnLayoutDrawSignal), this);
  g_signal_connect(layout_, "button-press-event", G_CALLBACK(OnLayoutPressSignal), this);
  g_signal_connect(layout_, "button-release-event", G_CALLBACK(OnLayoutReleaseSignal), this);
  g_signal_connect(layout_, "motion-notify-event", G_CALLBACK(OnLayoutMotionSignal), this);
  for (auto& [id, item] : items_) {
    item->CreateWidget(layout_);
  }
  return true;
}

int DialogWindow::DoModal() {
  if (!MakeWindow()) {
    return -1;
  }
  // A result from an earlier run is cleared, so the check below sees only what this run's
  // OnInitDialog set.
  result_.reset();
  // The owner loses the pointer to this window: a press in progress there
  // will not see its release.
  if (parent_ != nullptr && parent_->captureItem_ != nullptr) {
    parent_->captureItem_->CancelPress();
  }
  gtk_window_set_modal(window_, TRUE);
  OnInitDialog();
  // If OnInitDialog already called EndDialog, the window is never shown and no loop runs.
  if (!result_) {
    Show(true);
    loop_ = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    loop_ = nullptr;
  }
  DestroyWindow();
  // Returns -1 when the loop was quit without a result, as DestroyWindow does.
  return result_.value_or(-1);
}

bool DialogWindow::Create() {
  if (!MakeWindow()) {
    return false;
  }
  OnInitDialog();
  Show(true);
  return true;
}

bool DialogWindow::CreateOffscreen() {
  if (HasWindow()) {
    return false;
  }
  // With offscreen_ set, HasWindow is true even though window_ stays null. Items get no widgets,
  // calls that need a GTK window skip it, and MakeWindow is refused until DestroyWindow.
  offscreen_ = true;
  OnInitDialog();
  return true;
}

void DialogWindow::EndDialog(int result) {
  // The result is stored before the loop quits, so DoModal returns it; a modeless window is only
  // hidden, not destroyed.
  result_ = result;
  if (loop_ != nullptr) {
    g_main_loop_quit(loop_);
  } else if (window_ != nullptr) {
    Show(false);
  }
}

void DialogWindow::DestroyWindow() {
  if (!HasWindow()) {
    return;
  }
  if (loop_ != nullptr) {
    g_main_loop_quit(loop_);
  }
  OnDestroyWindow();
  timers_.clear();
  focusItem_ = nullptr;
  captureItem_ = nullptr;
  for (auto& [id, item] : items_) {
    // Items keep their own state and get new widgets from the next MakeWindow.
    item->ForgetWidget();
  }
  if (window_ != nullptr) {
    GtkWidget* w = GTK_WIDGET(window_);
    window_ = nullptr;
    layout_ = nullptr;
    gtk_widget_destroy(w);
  }
  offscreen_ = false;
  visible_ = false;
}

void DialogWindow::PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  // The message owns a copy of the weak reference; the destroy notify frees it whether or not the
  // message was delivered.
  auto* posted = new PostedMessage{self_, msg, wParam, lParam};
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        auto* m = static_cast<PostedMessage*>(data);
        if (auto target = m->target.lock()) {
          (*target)->SendMessage(m->msg, m->wParam, m->lParam);
        }
        return G_SOURCE_REMOVE;
      },
      posted, +[](gpointer data) { delete static_cast<PostedMessage*>(data); });
}

void DialogWindow::SendMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  OnUserMessage(msg, wParam, lParam);
}

void DialogWindow::OnCommand(uint32_t itemId) {
  if (itemId == static_cast<uint32_t>(kIdOk)) {
    OnOK();
  } else if (itemId == static_cast<uint32_t>(kIdCancel)) {
    OnCancel();
  }
}

void DialogWindow::SetTimer(uint32_t id, unsigned periodMs) {
  struct Tick {
    std::weak_ptr<DialogWindow*> target;
    uint32_t id;
  };
  // Each tick holds a weak reference, so a timer that outlives the window calls nothing.
  auto* tick = new Tick{self_, id};
  guint source = g_timeout_add_full(
      G_PRIORITY_DEFAULT, periodMs,
      +[](gpointer data) -> gboolean {
        auto* t = static_cast<Tick*>(data);
        if (auto target = t->target.lock()) {
          (*target)->OnTimer(t->id);
        }
        return G_SOURCE_CONTINUE;
      },
      tick, +[](gpointer data) { delete static_cast<Tick*>(data); });
  // reset removes any earlier source under the same id before storing the new one.
  timers_[id].reset(source);
}

void DialogWindow::KillTimer(uint32_t id) {
  timers_.erase(id);
}

void DialogWindow::MoveWindow(const SkinRect& rect) {
  // Compared before rect_ is overwritten: moving from {0,0,200,100} to {50,50,200,100} does not
  // call OnSize.
  const bool resized = rect.w != rect_.w || rect.h != rect_.h;
  rect_ = rect;
  if (window_ != nullptr) {
    gtk_window_move(window_, rect.x, rect.y);
    // gtk_window_resize needs sizes above zero, so a 0x0 rect becomes 1x1 here while rect_ keeps
    // 0x0.
    gtk_window_resize(window_, std::max(1, rect.w), std::max(1, rect.h));
    gtk_widget_queue_draw(GTK_WIDGET(window_));
  }
  if (resized) {
    OnSize(rect_.w, rect_.h);
  }
}

void DialogWindow::SetTitle(const std::string& title) {
  title_ = title;
  if (window_ != nullptr) {
    gtk_window_set_title(window_, title_.c_str());
  }
}

void DialogWindow::Show(bool visible) {
  visible_ = visible;
  if (window_ != nullptr) {
    gtk_widget_set_visible(GTK_WIDGET(window_), visible);
  }
}

void DialogWindow::Invalidate() {
  if (window_ != nullptr) {
    gtk_widget_queue_draw(GTK_WIDGET(window_));
  }
}

void DialogWindow::Minimize() {
  if (window_ != nullptr) {
    gtk_window_iconify(window_);
  }
}

void DialogWindow::Maximize() {
  if (window_ != nullptr) {
    gtk_window_maximize(window_);
  }
}

void DialogWindow::Restore() {
  if (window_ != nullptr) {
    gtk_window_deiconify(window_);
    gtk_window_unmaximize(window_);
  }
}

SkinRect DialogWindow::MonitorGeometry() const {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) {
    return {0, 0, 0, 0};
  }
  GdkMonitor* monitor = nullptr;
  // The GdkWindow exists only once the widget is realised. Before that, the primary monitor is
  // used, then monitor 0, then an empty rect.
  if (window_ != nullptr && gtk_widget_get_window(GTK_WIDGET(window_)) != nullptr) {
    monitor =
        gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(window_)));
  }
  if (monitor == nullptr) {
    monitor = gdk_display_get_primary_monitor(display);
  }
  if (monitor == nullptr) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr) {
    return {0, 0, 0, 0};
  }
  GdkRectangle g;
  gdk_monitor_get_geometry(monitor, &g);
  return {g.x, g.y, g.width, g.height};
}

bool DialogWindow::IsLeftButtonDown() {
  // The pointer's own state when there is a display: a release that went to
  // another window (after a window drag, for example) is seen too.
  if (GdkDisplay* display = gdk_display_get_default(); display != nullptr) {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    if (pointer != nullptr && root != nullptr) {
      GdkModifierType mask = GdkModifierType(0);
      gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
      return (mask & GDK_BUTTON1_MASK) != 0;
    }
  }
  return g_leftButtonDown;
}
void DialogWindow::NoteLeftButton(bool down) {
  g_leftButtonDown = down;
}

bool DialogWindow::HandleKey(guint keyval, GdkModifierType state) {
  return PreTranslateKey(keyval, state);
}

void DialogWindow::HandleBackgroundPress(int x, int y, int rootX, int rootY, uint32_t time) {
  // The root position and event time are kept for BeginMoveDrag, which OnBackgroundPress may call.
  pressRootX_ = rootX;
  pressRootY_ = rootY;
  pressTime_ = time;
  OnBackgroundPress(x, y);
}

void DialogWindow::BeginMoveDrag() {
  if (window_ != nullptr) {
    gtk_window_begin_move_drag(window_, 1, pressRootX_, pressRootY_, pressTime_);
  }
}

void DialogWindow::PaintAll(cairo_t* cr) {
  cairo_save(cr);
  OnEraseBackground(cr);
  cairo_restore(cr);
  for (auto& [id, item] : items_) {
    // Hidden or empty items are skipped. The others are drawn translated to their own origin and
    // clipped to their rect, as their own widgets would show them.
    if (!item->visible() || item->rect().w <= 0 || item->rect().h <= 0) {
      continue;
    }
    cairo_save(cr);
    cairo_translate(cr, item->rect().x, item->rect().y);
    cairo_rectangle(cr, 0, 0, item->rect().w, item->rect().h);
    cairo_clip(cr);
    item->Paint(cr);
    cairo_restore(cr);
  }
}

gboolean DialogWindow::OnDeleteSignal(GtkWidget*, GdkEvent*, gpointer) {
  return TRUE;  // dialogs close only through their own buttons
}

gboolean DialogWindow::OnKeySignal(GtkWidget*, GdkEventKey* ev, gpointer self) {
  return static_cast<DialogWindow*>(self)->HandleKey(ev->keyval,
                                                     static_cast<GdkModifierType>(ev->state))
             ? TRUE
             : FALSE;
}

gboolean DialogWindow::OnLayoutDrawSignal(GtkWidget* widget, cairo_t* cr, gpointer self) {
  // Only the layout's bin window gets the background; other windows drawn through this signal are
  // left alone.
  if (gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(widget)))) {
    cairo_save(cr);
    static_cast<DialogWindow*>(self)->OnEraseBackground(cr);
    cairo_restore(cr);
  }
  return FALSE;  // the items draw themselves over it
}

gboolean DialogWindow::OnLayoutPressSignal(GtkWidget*, GdkEventButton* ev, gpointer self) {
  if (ev->button == 1) {
    // Double- and triple-click events also mark the button down, but only a plain press reaches
    // the background handler.
    NoteLeftButton(true);
  }
  if (ev->button == 1 && ev->type == GDK_BUTTON_PRESS) {
    static_cast<DialogWindow*>(self)->HandleBackgroundPress(
        static_cast<int>(ev->x), static_cast<int>(ev->y), static_cast<int>(ev->x_root),
        static_cast<int>(ev->y_root), ev->time);
  }
  return TRUE;
}

void DialogWindow::ToCaptureItem(double rootX, double rootY, int& x, int& y) const {
  // The window rect stands in for the layout origin while the layout has no GdkWindow.
  int originX = rect_.x;
  int originY = rect_.y;
  if (layout_ != nullptr && gtk_widget_get_window(layout_) != nullptr) {
    gdk_window_get_origin(gtk_layout_get_bin_window(GTK_LAYOUT(layout_)), &originX, &originY);
  }
  // Root minus layout origin minus item offset: root (300,220), origin (100,100) and an item at
  // (40,60) give (160,60).
  x = static_cast<int>(rootX) - originX - captureItem_->rect().x;
  y = static_cast<int>(rootY) - originY - captureItem_->rect().y;
}

gboolean DialogWindow::OnLayoutMotionSignal(GtkWidget*, GdkEventMotion* ev, gpointer self) {
  auto* dialog = static_cast<DialogWindow*>(self);
  // Background motion matters only while an item holds the capture; that item then gets positions
  // in its own coordinates, even outside its rect.
  if (dialog->captureItem_ != nullptr) {
    int x = 0;
    int y = 0;
    dialog->ToCaptureItem(ev->x_root, ev->y_root, x, y);
    dialog->captureItem_->HandleMotion(x, y);
  }
  return TRUE;
}

gboolean DialogWindow::OnLayoutReleaseSignal(GtkWidget*, GdkEventButton* ev, gpointer self) {
  auto* dialog = static_cast<DialogWindow*>(self);
  if (ev->button == 1) {
    NoteLeftButton(false);
  }
  if (dialog->captureItem_ != nullptr) {
    int x = 0;
    int y = 0;
    dialog->ToCaptureItem(ev->x_root, ev->y_root, x, y);
    // Every button's release goes to the captured item, and HandleRelease ignores all but button
    // 1.
    dialog->captureItem_->HandleRelease(x, y, static_cast<int>(ev->button));
  }
  return TRUE;
}

gboolean DialogWindow::OnConfigureSignal(GtkWidget*, GdkEventConfigure* ev, gpointer self) {
  auto* dialog = static_cast<DialogWindow*>(self);
  // Compared before rect_ takes the window manager's geometry, so a plain move does not call
  // OnSize.
  const bool resized = ev->width != dialog->rect_.w || ev->height != dialog->rect_.h;
  dialog->rect_ = {ev->x, ev->y, ev->width, ev->height};
  if (resized) {
    dialog->OnSize(ev->width, ev->height);
  }
  return FALSE;
}

gboolean DialogWindow::OnWindowStateSignal(GtkWidget*, GdkEventWindowState* ev, gpointer self) {
  static_cast<DialogWindow*>(self)->maximized_ =
      (ev->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  return FALSE;
}

}  // namespace vantor
