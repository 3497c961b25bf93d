// ItemWindow: one child item of a dialog (a template item with an id and a
// kind). It keeps its own geometry, visibility, enabled state and text, so
// that layout code reads back what it set at once; the GTK widget, when the
// dialog window exists, follows. A control "subclasses" the item by
// attaching an ItemHandler, which receives drawing and mouse input.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "platform/GtkPtr.h"
#include "platform/PlatformTypes.h"

namespace vantor {

class DialogWindow;

// The toolkit-facing side of a control: draw and mouse.
class ItemHandler {
 public:
  virtual ~ItemHandler() = default;
  // Paints the whole item into `cr` (item coordinates). `state` holds the
  // kOds* bits of the item at this moment.
  virtual void OnDraw(cairo_t* cr, uint32_t action, uint32_t state) = 0;
  // Statics pass presses on to the dialog unless their handler wants them.
  virtual bool WantsMouse() const { return false; }
  virtual void OnMousePress(int /*x*/, int /*y*/) {}
  virtual void OnMouseRelease(int /*x*/, int /*y*/) {}
  virtual void OnMouseMove(int /*x*/, int /*y*/) {}
  virtual void OnMouseHover(int /*x*/, int /*y*/) {}
  virtual void OnMouseLeave() {}
  virtual void OnMouseWheel(int /*steps*/) {}  // positive: towards the user (down)
  virtual void OnDoubleClick(int /*x*/, int /*y*/) {}
  // The item's size changed (also the first time it gets one).
  virtual void OnItemResized(int /*w*/, int /*h*/) {}
};

class ItemWindow {
 public:
  ItemWindow(DialogWindow& dialog, const ItemTemplate& tmpl);
  ~ItemWindow();
  ItemWindow(const ItemWindow&) = delete;
  ItemWindow& operator=(const ItemWindow&) = delete;

  uint32_t id() const { return id_; }
  ItemKind kind() const { return kind_; }
  DialogWindow& dialog() const { return dialog_; }
  // Null while the dialog has no window (or composes off screen only).
  GtkWidget* widget() const { return widget_; }

  void SetHandler(ItemHandler* handler) { handler_ = handler; }
  ItemHandler* handler() const { return handler_; }

  // Position and size in the dialog's client coordinates.
  void Move(const SkinRect& rect, bool repaint);
  const SkinRect& rect() const { return rect_; }
  SkinRect ClientRect() const { return {0, 0, rect_.w, rect_.h}; }
  void Show(bool visible);
  bool visible() const { return visible_; }
  void Enable(bool enabled);
  bool enabled() const { return enabled_; }
  // Queues a repaint of the whole item.
  void Invalidate();
  void SetText(const std::string& text);
  const std::string& text() const { return text_; }

  // Button behaviour: pushed while pressed with the pointer inside.
  uint32_t ButtonState() const;
  bool focused() const;
  uint32_t DrawState() const;  // kOds* bits for drawing
  // Asks for one hover report (after `hoverMs` without leaving) and one
  // leave report; repeated calls renew the request.
  void TrackMouse(unsigned hoverMs);
  bool capturing() const { return pressed_; }

  // Draws the item as the screen shows it into `cr` (item coordinates).
  void Paint(cairo_t* cr);

  // For combo boxes, time pickers and web containers: the inner widget.
  GtkWidget* content() const { return content_; }
  // Time picker: hour, minute and second (false for other kinds or before
  // the window exists).
  bool GetTime(int& hour, int& minute, int& second) const;
  bool SetTime(int hour, int minute, int second);
  // Web view and video surface items host a view widget of their own,
  // filling the item (null takes it out). The item keeps a reference and
  // takes the view out before the window is destroyed, so the view outlives
  // the window and can be hosted again.
  void SetChildWidget(GtkWidget* child);

  // Mouse entry points, also used by tests that synthesise input.
  void HandlePress(int x, int y, int button, bool doubleClick);
  void HandleRelease(int x, int y, int button);
  void HandleMotion(int x, int y);
  void HandleLeave();
  void HandleScroll(int steps);
  // Forgets a press whose release will not come here (a modal window took
  // the pointer in between).
  void CancelPress();

  // Called by the dialog when its window is made or destroyed.
  void CreateWidget(GtkWidget* layout);
  void ForgetWidget();

 private:
  static gboolean OnDrawSignal(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButtonPressSignal(GtkWidget*, GdkEventButton* ev, gpointer self);
  static gboolean OnButtonReleaseSignal(GtkWidget*, GdkEventButton* ev, gpointer self);
  static gboolean OnMotionSignal(GtkWidget*, GdkEventMotion* ev, gpointer self);
  static gboolean OnEnterSignal(GtkWidget*, GdkEventCrossing* ev, gpointer self);
  static gboolean OnLeaveSignal(GtkWidget*, GdkEventCrossing* ev, gpointer self);
  static gboolean OnScrollSignal(GtkWidget*, GdkEventScroll* ev, gpointer self);
  bool OwnerDrawn() const;
  bool Inside(int x, int y) const;
  void ForwardPressToDialog(GdkEventButton* ev);
  void ApplyGeometry();

  DialogWindow& dialog_;
  uint32_t id_;
  ItemKind kind_;
  ItemHandler* handler_ = nullptr;
  SkinRect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  GtkWidget* widget_ = nullptr;   // owned by the dialog's layout
  GtkWidget* content_ = nullptr;  // inside widget_, for non-drawn kinds
  GtkWidget* child_ = nullptr;    // hosted view, referenced
  bool pressed_ = false;          // left button went down on this item
  bool pushed_ = false;           // pressed and the pointer inside
  bool trackLeave_ = false;
  unsigned hoverMs_ = 0;
  SourceHandle hoverTimer_;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace vantor
