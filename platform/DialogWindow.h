// DialogWindow: the window framework the skinned dialogs build on. A dialog
// is an undecorated GtkWindow holding a layout of child items that the
// concrete dialog declares (item id and kind). It runs modally in a nested
// main loop (DoModal / EndDialog) or modelessly (Create), receives typed
// messages (commands, notifications, timers, private messages), and keeps
// its own geometry so that what layout code sets can be read back at once.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/GtkPtr.h"
#include "platform/ItemWindow.h"
#include "platform/PlatformTypes.h"

namespace vantor {

class DialogWindow {
 public:
  explicit DialogWindow(DialogWindow* parent = nullptr);
  virtual ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // Template: items are declared before the window exists. A repeated id
  // keeps the first declaration.
  ItemWindow* DeclareItem(uint32_t id, ItemKind kind, SkinRect rect = {}, std::string text = {});
  ItemWindow* GetItem(uint32_t id) const;

  // Creates the window, initialises it, shows it and runs a nested main loop
  // until EndDialog; the window is destroyed before returning the result.
  // Timers and posted messages of every window keep running meanwhile.
  int DoModal();
  // Creates, initialises and shows the window without waiting.
  bool Create();
  // Makes the items and runs OnInitDialog without any window, for
  // composing the dialog off screen (no display needed).
  bool CreateOffscreen();
  void EndDialog(int result);
  void DestroyWindow();
  bool HasWindow() const { return window_ != nullptr || offscreen_; }
  GtkWindow* gtkWindow() const { return window_; }
  DialogWindow* parent() const { return parent_; }
  bool running() const { return loop_ != nullptr; }

  // Messages: "send" calls the handler at once, "post" queues the call on
  // the main loop (dropped if this window is gone by then).
  void PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
  void SendMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
  void SendCommand(uint32_t itemId) { OnCommand(itemId); }
  void SendNotify(uint32_t itemId, int32_t code, intptr_t param) { OnNotify(itemId, code, param); }

  // Timers by id; setting an id again replaces its timer.
  void SetTimer(uint32_t id, unsigned periodMs);
  void KillTimer(uint32_t id);
  bool HasTimer(uint32_t id) const { return timers_.count(id) != 0; }

  // Geometry: window rectangle in screen coordinates; the client area is
  // the whole window (no decorations).
  void MoveWindow(const SkinRect& rect);
  const SkinRect& windowRect() const { return rect_; }
  int clientWidth() const { return rect_.w; }
  int clientHeight() const { return rect_.h; }
  void SetTitle(const std::string& title);
  const std::string& title() const { return title_; }
  void Show(bool visible);
  bool visible() const { return visible_; }
  void Invalidate();
  void Minimize();
  void Maximize();
  void Restore();
  bool maximized() const { return maximized_; }
  // Size of the monitor the window is on (the primary one before it exists).
  SkinRect MonitorGeometry() const;

  // Focus among items (buttons take it when pressed).
  ItemWindow* focusItem() const { return focusItem_; }
  void SetFocusItem(ItemWindow* item) { focusItem_ = item; }

  // The item holding the mouse between a press on it and the release:
  // moves and the release anywhere over the dialog go to it.
  void SetCapture(ItemWindow* item) { captureItem_ = item; }
  void ReleaseCapture() { captureItem_ = nullptr; }
  ItemWindow* captureItem() const { return captureItem_; }

  // The left button as last seen by any window of the program.
  static bool IsLeftButtonDown();
  static void NoteLeftButton(bool down);

  // Entry points of the window's own input, also used by tests.
  bool HandleKey(guint keyval, GdkModifierType state);
  void HandleBackgroundPress(int x, int y, int rootX, int rootY, uint32_t time);
  // Paints the background and every visible item into `cr` as the window
  // shows them (client coordinates).
  void PaintAll(cairo_t* cr);

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual void OnCommand(uint32_t itemId);
  virtual void OnOK() { EndDialog(kIdOk); }
  virtual void OnCancel() { EndDialog(kIdCancel); }
  virtual void OnNotify(uint32_t /*itemId*/, int32_t /*code*/, intptr_t /*param*/) {}
  virtual void OnTimer(uint32_t /*id*/) {}
  virtual void OnUserMessage(uint32_t /*msg*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) {}
  // Paints the client background (items are drawn over it by themselves).
  virtual void OnEraseBackground(cairo_t* /*cr*/) {}
  // A left press on the dialog itself (not on an item that takes the mouse).
  virtual void OnBackgroundPress(int /*x*/, int /*y*/) {}
  // Keyboard filter: true swallows the key.
  virtual bool PreTranslateKey(guint /*keyval*/, GdkModifierType /*state*/) { return false; }
  virtual void OnSize(int /*w*/, int /*h*/) {}
  virtual void OnDestroyWindow() {}
  // Lets the window manager move the window with the pointer.
  virtual void BeginMoveDrag();

 private:
  bool MakeWindow();
  static gboolean OnDeleteSignal(GtkWidget*, GdkEvent*, gpointer);
  static gboolean OnKeySignal(GtkWidget*, GdkEventKey* ev, gpointer self);
  static gboolean OnLayoutDrawSignal(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnLayoutPressSignal(GtkWidget*, GdkEventButton* ev, gpointer self);
  static gboolean OnLayoutMotionSignal(GtkWidget*, GdkEventMotion* ev, gpointer self);
  static gboolean OnLayoutReleaseSignal(GtkWidget*, GdkEventButton* ev, gpointer self);
  // A root position in the captured item's coordinates.
  void ToCaptureItem(double rootX, double rootY, int& x, int& y) const;
  static gboolean OnConfigureSignal(GtkWidget*, GdkEventConfigure* ev, gpointer self);
  static gboolean OnWindowStateSignal(GtkWidget*, GdkEventWindowState* ev, gpointer self);

  DialogWindow* parent_;
  std::map<uint32_t, std::unique_ptr<ItemWindow>> items_;
  std::map<uint32_t, SourceHandle> timers_;
  GtkWindow* window_ = nullptr;
  GtkWidget* layout_ = nullptr;
  bool offscreen_ = false;
  GMainLoop* loop_ = nullptr;
  std::optional<int> result_;
  SkinRect rect_;
  std::string title_;
  bool visible_ = false;
  bool maximized_ = false;
  ItemWindow* focusItem_ = nullptr;
  ItemWindow* captureItem_ = nullptr;
  uint32_t pressTime_ = 0;
  int pressRootX_ = 0;
  int pressRootY_ = 0;
  // Posted messages hold a weak reference: a message to a gone window is dropped.
  std::shared_ptr<DialogWindow*> self_;
};

}  // namespace vantor
