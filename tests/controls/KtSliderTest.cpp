// Slider: range rules, value mapping, track/fill/thumb geometry, the
// dragging picture and the posted moves.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "TestDialog.h"
#include "controls/KtSlider.h"

namespace vantor::testing {
namespace {

// Each skin layer gets its own solid colour, so one sampled pixel tells which layer was painted
// there.
constexpr SkinColor kBackTrack = 0xFF404040u;
constexpr SkinColor kFilled = 0xFFE0A000u;
constexpr SkinColor kThumb = 0xFFFFFFFFu;
constexpr SkinColor kActiveThumb = 0xFFFF2020u;

// A 100 x 20 slider at (50, 40) with a 100-pixel track, 0..10.
std::string SliderScript(const char* extra = "", const char* track = "min=\"0\" max=\"10\"") {
  AddSolidImage("sl\\btrack.png", 4, 4, kBackTrack);
  AddSolidImage("sl\\track.png", 4, 4, kFilled);
  AddSolidImage("sl\\thumb.png", 4, 4, kThumb);
  AddSolidImage("sl\\athumb.png", 4, 4, kActiveThumb);
  // The dialog is 200 x 100 and the slider's thumb skins are 10 x 20. `extra` is spliced into the
  // control's attributes (for example mode="vertical") and `track` into the track element.
  return std::string(R"(<skin><property><geometry x="80" y="80" w="200" h="100"/>
    <bgimgs><bgimg mode="0" color="0,0,90"/></bgimgs></property><controls>
    <control type="slider" id="t.slider.s" )") +
         extra + R"(><mode x="50" y="40" w="100" h="20">0</mode>
      <track )" +
         track + R"(>0</track><skins>
        <skin type="btrack">sl/btrack.png</skin><skin type="track">sl/track.png</skin>
        <skin type="thumb" x="0" y="0" w="10" h="20">sl/thumb.png</skin>
        <skin type="athumb" x="0" y="0" w="10" h="20">sl/athumb.png</skin>
      </skins></control></controls></skin>)";
}

class KtSliderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GtkReady()) << "these tests need a display"; }
  // Each call replaces the dialog and binds the slider to item 1300. EXPECT rather than ASSERT
  // lets the helper return, possibly null, and the caller checks it.
  KtSlider* Build(const std::string& script) {
    dialog_ = std::make_unique<TestDialog>(
        std::vector<TestBinding>{{"t.slider.s", ControlKind::kSlider, 1300}});
    EXPECT_TRUE(dialog_->BuildSkin(script.c_str()));
    return dialog_->FindControlAs<KtSlider>("t.slider.s");
  }
  // Every recorded user message must be a slider move whose wParam is the slider control itself.
  // The lParams are returned in arrival order.
  std::vector<intptr_t> PostedValues() {
    std::vector<intptr_t> values;
    for (const auto& [msg, wParam, lParam] : dialog_->messages) {
      EXPECT_EQ(msg, kMsgSliderMoved);
      EXPECT_EQ(wParam, reinterpret_cast<uintptr_t>(dialog_->FindControl("t.slider.s")));
      values.push_back(lParam);
    }
    return values;
  }
  std::unique_ptr<TestDialog> dialog_;
};

// The defaults are maximum 100 and page 20. Negative margins are clamped to zero, so {-3, 2, -1,
// 4} is stored as {0, 2, 0, 4}.
TEST_F(KtSliderTest, RangeIsTakenWholeOrNotAtAll) {
  KtSlider slider;
  EXPECT_EQ(slider.maximum(), 100);
  EXPECT_EQ(slider.page(), 20);
  ASSERT_TRUE(slider.SetRange(0, 50, 5, 7, {-3, 2, -1, 4}));
  EXPECT_EQ(slider.margins(), (SliderMargins{0, 2, 0, 4}));
  struct Case {
    int32_t min, max, page, value;
  };
  // The rejected cases, in order, are: page 20 larger than the span of 10, min equal to max, min
  // above max, a value below min, and a value above max.
  const Case rejected[] = {
      {0, 10, 20, 0}, {5, 5, 0, 5}, {6, 5, 0, 5}, {0, 10, 1, -1}, {0, 10, 1, 11}};
  for (const Case& c : rejected) {
    // A rejected call changes nothing: the maximum, value and margins all stay from the accepted
    // call, and the {9, 9, 9, 9} margins are never applied.
    EXPECT_FALSE(slider.SetRange(c.min, c.max, c.page, c.value, {9, 9, 9, 9}));
    EXPECT_EQ(slider.maximum(), 50);
    EXPECT_EQ(slider.value(), 7);
    EXPECT_EQ(slider.margins(), (SliderMargins{0, 2, 0, 4}));
  }
  // Out-of-range values are clamped, so 99 becomes the maximum of 50.
  slider.SetValue(99);
  EXPECT_EQ(slider.value(), 50);
}

// Value 5 of 0..10 on a 100-pixel track gives a fill of 5 * 100 / 10 = 50 pixels. The 10-pixel
// thumb is centred on x 50, so it starts at 45.
TEST_F(KtSliderTest, FillAndThumbFollowTheValue) {
  KtSlider* slider = Build(SliderScript());
  ASSERT_NE(slider, nullptr);
  ASSERT_TRUE(dialog_->CreateOffscreen());
  slider->SetValue(5);
  Picture p = Compose(*dialog_);
  EXPECT_EQ(slider->trackRect(), (SkinRect{0, 0, 100, 20}));
  EXPECT_EQ(slider->FillRect(), (SkinRect{0, 0, 50, 20}));
  EXPECT_EQ(slider->thumbRect(), (SkinRect{45, 0, 10, 20}));
  // Dialog coordinates: the slider sits at (50, 40).
  EXPECT_TRUE(Near(p.At(50 + 20, 50), kFilled)) << Hex(p.At(70, 50));
  EXPECT_TRUE(Near(p.At(50 + 50, 50), kThumb)) << Hex(p.At(100, 50));
  EXPECT_TRUE(Near(p.At(50 + 80, 50), kBackTrack)) << Hex(p.At(130, 50));
}

// Margins of 60 + 60 exceed the width of 100, so the track collapses to width 0. Positions left of
// 60 map to the minimum, and 60 onwards maps to the maximum.
TEST_F(KtSliderTest, ZeroWidthTrackMapsToTheEnds) {
  KtSlider* slider = Build(SliderScript("", "min=\"0\" max=\"10\" mleft=\"60\" mright=\"60\""));
  ASSERT_TRUE(dialog_->CreateOffscreen());
  Compose(*dialog_);
  EXPECT_EQ(slider->trackRect().w, 0);
  EXPECT_EQ(slider->ValueAt(59), 0);
  EXPECT_EQ(slider->ValueAt(60), 10);
  // A press at x 80 is past the collapsed track, so the value jumps to 10.
  slider->OnMousePress(80, 5);
  EXPECT_EQ(slider->value(), 10);
  Compose(*dialog_);  // paints without dividing by zero
}

// In vertical mode, half of the 20-pixel height (10 pixels) is filled, starting at y 10 and
// running to the bottom.
TEST_F(KtSliderTest, VerticalSliderFillsFromTheBottomAndIsNotDragged) {
  KtSlider* slider = Build(SliderScript("mode=\"vertical\""));
  ASSERT_TRUE(dialog_->CreateOffscreen());
  slider->SetValue(5);
  Compose(*dialog_);
  EXPECT_EQ(slider->FillRect(), (SkinRect{0, 10, 100, 10}));
  EXPECT_EQ(slider->thumbRect(), (SkinRect{0, 10, 10, 20}));
  // A press and release that would move a horizontal slider leave the vertical one at 5.
  slider->OnMousePress(90, 5);
  slider->OnMouseRelease(90, 5);
  EXPECT_EQ(slider->value(), 5);
}

// This test drives the real pointer through xdotool, so the window must be viewable before any
// click lands.
TEST_F(KtSliderTest, RealDragPostsEveryMoveAndShowsTheActiveThumb) {
  PointerLock pointer;
  KtSlider* slider = Build(SliderScript());
  ASSERT_TRUE(dialog_->Create());
  ASSERT_TRUE(PumpUntil([&] {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(dialog_->gtkWindow()));
    return w != nullptr && gdk_window_is_viewable(w);
  }));
  Pump(50);
  // Press at track x + 55: 55 * 10 / 100 = 5.
  Click(*dialog_, 50 + 55, 50);
  ASSERT_TRUE(PumpUntil([&] { return !dialog_->messages.empty() && !slider->dragging(); }));
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(PostedValues(), std::vector<intptr_t>{5});
  EXPECT_FALSE(slider->dragging());

  dialog_->messages.clear();
  // Holding the button down at track x 30 gives 30 * 10 / 100 = 3.
  Xdotool(PointerAt(*dialog_, 50 + 30, 50) + " mousedown 1");
  ASSERT_TRUE(PumpUntil([&] { return slider->value() == 3; }));
  EXPECT_TRUE(DialogWindow::IsLeftButtonDown());
  // One step inside first: a pointer that jumps straight out of the item
  // on the first move after the press is not reported by GDK.
  Xdotool(PointerAt(*dialog_, 60, 50) + " sleep 0.05 " + PointerAt(*dialog_, 20, 50));
  ASSERT_TRUE(PumpUntil([&] { return slider->value() == 0; }));
  // While dragging, the active thumb skin is painted.
  EXPECT_TRUE(WindowShows(*dialog_, 50 + 2, 50, kActiveThumb));
  // The drag keeps tracking outside the control: a point right of and below the slider maps to the
  // maximum.
  Xdotool(PointerAt(*dialog_, 190, 95));  // right of it, below the slider
  ASSERT_TRUE(PumpUntil([&] { return slider->value() == 10; }));
  Xdotool("mouseup 1");
  ASSERT_TRUE(PumpUntil([&] { return !slider->dragging(); }));
  EXPECT_FALSE(DialogWindow::IsLeftButtonDown());
  // One value is posted per move in the drag (3, 1, 0, 10), and the release adds none.
  EXPECT_EQ(PostedValues(), (std::vector<intptr_t>{3, 1, 0, 10}));
  // The release repaints nothing: the active thumb stays until a repaint.
  EXPECT_TRUE(WindowShows(*dialog_, 150 - 2, 50, kActiveThumb));
  slider->Invalidate();
  EXPECT_TRUE(WindowShows(*dialog_, 150 - 2, 50, kThumb));
  dialog_->DestroyWindow();
}

}  // namespace
}  // namespace vantor::testing
