#pragma once
// The surface a camera's pictures appear on: a GtkDrawingArea that shows the
// newest picture of its renderer stretched over its whole area. It paints
// nothing of its own (no background, no border): before the first picture
// the window behind it shows through, and afterwards the last picture is
// drawn again on every repaint, move and resize, also while the graph is
// paused or stopped.
//
// The window layer places the widget (Widget()); the player is handed the
// view as an IVideoSurface. The view must outlive the player's graphs or be
// detached first (CVideoPlayer::Close). UI thread only.
#include <gtk/gtk.h>

#include <cstdint>
#include <memory>

#include "playback/IVideoSurface.h"

namespace vantor {

class KtVideoView final : public IVideoSurface {
 public:
  KtVideoView();
  ~KtVideoView() override;
  KtVideoView(const KtVideoView&) = delete;
  KtVideoView& operator=(const KtVideoView&) = delete;

  GtkWidget* Widget() const { return widget_; }

  // IVideoSurface: size in device pixels (the pictures are scaled to it).
  void SurfaceSize(int& width, int& height) const override;
  void ShowFrame(std::shared_ptr<const VideoFrame> frame) override;
  void Redraw() override;

  // The picture shown now (null before the first), how many arrived, and
  // how many different pictures were actually painted.
  const VideoFrame* Current() const { return frame_.get(); }
  uint64_t FramesShown() const { return frames_shown_; }
  uint64_t FramesPainted() const { return frames_painted_; }

 private:
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  void Draw(cairo_t* cr);

  GtkWidget* widget_;
  std::shared_ptr<const VideoFrame> frame_;
  uint64_t frames_shown_ = 0;
  uint64_t frames_painted_ = 0;
  const VideoFrame* last_painted_ = nullptr;  // identity only, never dereferenced
};

}  // namespace vantor
