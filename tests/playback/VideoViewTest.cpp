/*
 * Checks that KtVideoView shows the frames a CVideoPlayer hands it, at the widget's size, and
 * keeps its last picture through a resize and after the player is destroyed. Both views sit in
 * offscreen GTK windows, so Snapshot can read the painted pixels back and test::FrameCode can tell
 * which recorded frame is on screen. Settle pumps the main loop with short pauses before each
 * check.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>

#include "PlaybackFixtures.h"
#include "playback/CVideoPlayer.h"
#include "playback/KtVideoView.h"

namespace vantor {
namespace {

// The widget's pixels as the window shows them, read back as a frame.
CapturedFrame Snapshot(GtkWidget* offscreen) {
  // Copies the window surface into an RGB24 image of the widget's allocated size. It then copies
  // row by row into a packed buffer, because cairo rows may be padded to stride while
  // CapturedFrame uses width*4 bytes per row. Returns an empty frame when there is no surface yet.
  CapturedFrame out;
  cairo_surface_t* s = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(offscreen));
  if (s == nullptr)
    return out;
  cairo_surface_t* copy =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, gtk_widget_get_allocated_width(offscreen),
                                 gtk_widget_get_allocated_height(offscreen));
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy);
  out.width = cairo_image_surface_get_width(copy);
  out.height = cairo_image_surface_get_height(copy);
  const int stride = cairo_image_surface_get_stride(copy);
  const unsigned char* data = cairo_image_surface_get_data(copy);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width * 4,
                data + static_cast<std::size_t>(y) * stride,
                static_cast<std::size_t>(out.width) * 4);
  cairo_surface_destroy(copy);
  return out;
}

// Five rounds of draining with 10 ms pauses, about 50 ms in all, give asynchronous work time to
// arrive on the loop and be handled.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    test::DrainMainLoop();
    g_usleep(10 * 1000);
  }
}

TEST(KtVideoView, ShowsItsCameraScaledAndKeepsTheLastPictureThroughResizes) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  KtVideoView front;
  KtVideoView rear;
  GtkWidget* win_front = gtk_offscreen_window_new();
  GtkWidget* win_rear = gtk_offscreen_window_new();
  gtk_widget_set_size_request(front.Widget(), 320, 180);
  gtk_widget_set_size_request(rear.Widget(), 160, 90);
  gtk_container_add(GTK_CONTAINER(win_front), front.Widget());
  gtk_container_add(GTK_CONTAINER(win_rear), rear.Widget());
  gtk_widget_show_all(win_front);
  gtk_widget_show_all(win_rear);
  Settle();
  int w = 0;
  int h = 0;
  front.SurfaceSize(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  EXPECT_EQ(front.Current(), nullptr);

  {
    CVideoPlayer player;
    player.Attach(&front, &rear);
    ASSERT_TRUE(player.Open(test::Recording("two.mp4", "--duration 2")));
    ASSERT_EQ(player.Graph()->Pause(), S_OK);
    // The graph is paused and seeked to 1000 ms. The same frame code 30 in both windows shows that
    // each view got the frame for that time.
    ASSERT_TRUE(player.SeekMs(1000));
    Settle();
    ASSERT_NE(front.Current(), nullptr);
    EXPECT_EQ(front.Current()->width(), 320);  // scaled in the graph
    EXPECT_EQ(test::FrameCode(Snapshot(win_front)), 30);
    EXPECT_EQ(test::FrameCode(Snapshot(win_rear)), 30);

    // Resized while paused: the last picture is stretched over the new size
    // at once, and the refresh brings a picture of that size.
    gtk_widget_set_size_request(front.Widget(), 480, 270);
    gtk_window_resize(GTK_WINDOW(win_front), 480, 270);
    Settle();
    CapturedFrame shown = Snapshot(win_front);
    EXPECT_EQ(shown.width, 480);
    EXPECT_EQ(test::FrameCode(shown), 30);
    // Both refresh calls are needed before the paused graph delivers a frame at the new size.
    // Until then Current() still holds the 320-wide one.
    player.Graph()->RefreshVideo();
    ASSERT_TRUE(player.RefreshPausedFrame());
    Settle();
    EXPECT_EQ(front.Current()->width(), 480);
    EXPECT_EQ(test::FrameCode(Snapshot(win_front)), 30);
  }
  // The graph is gone; the view keeps showing its last picture.
  gtk_widget_queue_draw(front.Widget());
  Settle();
  EXPECT_EQ(test::FrameCode(Snapshot(win_front)), 30);
  gtk_widget_destroy(win_front);
  gtk_widget_destroy(win_rear);
}

}  // namespace
}  // namespace vantor
