#include "playback/KtVideoView.h"

namespace vantor {

KtVideoView::KtVideoView() : widget_(gtk_drawing_area_new()) {
  g_object_ref_sink(widget_);
  // Nothing of the theme is painted: only the pictures.
  gtk_widget_set_app_paintable(widget_, TRUE);
  g_signal_connect(widget_, "draw", G_CALLBACK(&KtVideoView::OnDraw), this);
}

KtVideoView::~KtVideoView() {
  g_signal_handlers_disconnect_by_data(widget_, this);
  g_object_unref(widget_);
}

void KtVideoView::SurfaceSize(int& width, int& height) const {
  const int scale = gtk_widget_get_scale_factor(widget_);
  width = gtk_widget_get_allocated_width(widget_) * scale;
  height = gtk_widget_get_allocated_height(widget_) * scale;
  // Before the first allocation GTK reports 1 x 1: not a size to scale to.
  if (!gtk_widget_get_realized(widget_) || width <= 1 || height <= 1)
    width = height = 0;
}

void KtVideoView::ShowFrame(std::shared_ptr<const VideoFrame> frame) {
  if (!frame)
    return;
  frame_ = std::move(frame);
  ++frames_shown_;
  gtk_widget_queue_draw(widget_);
  // Paint now rather than at the window's next frame-clock tick: ticks are
  // paced on their own (60 a second at most) and not in step with the
  // pictures, so at 30 or 60 pictures a second a tick often came after the
  // next picture had already replaced this one. Where the window waits for a
  // compositor the call does nothing and the tick paints as before.
  if (GdkWindow* window = gtk_widget_get_window(widget_)) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(window, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
}

void KtVideoView::Redraw() {
  gtk_widget_queue_draw(widget_);
}

gboolean KtVideoView::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<KtVideoView*>(self)->Draw(cr);
  return TRUE;
}

void KtVideoView::Draw(cairo_t* cr) {
  if (!frame_)
    return;
  const int w = gtk_widget_get_allocated_width(widget_);
  const int h = gtk_widget_get_allocated_height(widget_);
  if (w <= 0 || h <= 0 || frame_->width() <= 0 || frame_->height() <= 0)
    return;
  // The picture's memory is only read: Cairo draws straight from the mapped
  // buffer without a copy.
  cairo_surface_t* picture = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(frame_->data()), CAIRO_FORMAT_RGB24, frame_->width(),
      frame_->height(), frame_->stride());
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture);
    return;
  }
  cairo_save(cr);
  const int scale = gtk_widget_get_scale_factor(widget_);
  const bool one_to_one = frame_->width() == w * scale && frame_->height() == h * scale;
  if (!one_to_one)
    cairo_scale(cr, static_cast<double>(w) / frame_->width(),
                static_cast<double>(h) / frame_->height());
  else if (scale != 1)
    cairo_surface_set_device_scale(picture, scale, scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  // Pictures normally come at the surface's size and are copied pixel for
  // pixel; only a surface resized since (or larger than the picture) is
  // stretched, with a bilinear filter.
  cairo_pattern_set_filter(cairo_get_source(cr),
                           one_to_one ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(picture);
  if (last_painted_ != frame_.get()) {
    last_painted_ = frame_.get();
    ++frames_painted_;
  }
}

}  // namespace vantor
