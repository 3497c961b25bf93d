// Button: the state table, state pictures over the background, hover and
// leave, and clicks through real pointer input.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "TestDialog.h"
#include "controls/KtButton.h"

namespace vantor::testing {
namespace {

// One colour per state picture: normal, checked, pushed, disabled, hover,
// pushed2, hover2.
constexpr SkinColor kStateColors[7] = {0xFF101010u, 0xFF202020u, 0xFF303030u, 0xFF404040u,
                                       0xFF505050u, 0xFF606060u, 0xFF707070u};
// Each name is used twice: as the image id in the cache and as the skin `type` attribute. The
// width 9 holds the longest name, "disabled" (8 characters plus the terminator).
constexpr char kStateNames[7][9] = {"normal", "checked", "pushed", "disabled",
                                    "hover",  "pushed2", "hover2"};

// Caches one 4x4 solid image per state under "btn\<name>.png" while the script names it
// "btn/<name>.png", so each picture is only found if the dialog normalises the separator. The
// button sits at 20,20 with size 80x40 in mode 0 of a 200x100 dialog with a blue background.
// `mode` goes unchanged into the control's mode attribute ("check" or "push").
std::string ButtonScript(const char* mode) {
  std::string skins;
  for (int i = 0; i < 7; ++i) {
    AddSolidImage(std::string("btn\\") + kStateNames[i] + ".png", 4, 4, kStateColors[i]);
    skins +=
        std::string("<skin type=\"") + kStateNames[i] + "\">btn/" + kStateNames[i] + ".png</skin>";
  }
  return std::string(R"(<skin><property><geometry x="50" y="50" w="200" h="100"/>
    <bgimgs><bgimg mode="0" color="0,0,200"/></bgimgs></property><controls>
    <control type="button" id="t.button.b" mode=")") +
         mode + R"("><mode x="20" y="20" w="80" h="40">0</mode><skins>)" + skins +
         "</skins></control></controls></skin>";
}

class KtButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GtkReady()) << "these tests need a display"; }
  // Binds the script id "t.button.b" to item 1200 as a button, builds the skin and keeps the typed
  // control. No window is created, so each test then chooses off-screen or real.
  void Build(const char* mode) {
    dialog_ = std::make_unique<TestDialog>(
        std::vector<TestBinding>{{"t.button.b", ControlKind::kButton, 1200}});
    ASSERT_TRUE(dialog_->BuildSkin(ButtonScript(mode).c_str()));
    button_ = dialog_->FindControlAs<KtButton>("t.button.b");
    ASSERT_NE(button_, nullptr);
  }
  // Paints item 1200 alone over the default black and samples (40,20), the centre of the 80x40
  // button, so the result is the colour of the state picture drawn last.
  SkinColor Shown() { return PaintItem(*dialog_->GetItem(1200)).At(40, 20); }

  std::unique_ptr<TestDialog> dialog_;
  KtButton* button_ = nullptr;
};

TEST_F(KtButtonTest, ItemStateSelectsThePicture) {
  Build("check");
  struct Case {
    uint32_t itemState;
    bool checked;
    bool hovering;
    int32_t expected;
  };
  // Expected table: with focus, a press gives pushed or pushed2 depending on checked; hovering
  // gives hover or hover2; checked alone gives checked. Disabled wins even when checked. Without
  // focus, only checked or normal are possible. Rows run in order and share the button's hover
  // state between them.
  const Case cases[] = {
      {kOdsFocus | kOdsSelected, false, false, kStatePushed},
      {kOdsFocus | kOdsSelected, true, false, kStatePushed2},
      {kOdsFocus, false, true, kStateHover},
      {kOdsFocus, true, true, kStateHover2},
      {kOdsFocus, true, false, kStateChecked},
      {kOdsFocus, false, false, kStateNormal},
      {kOdsDisabled, true, false, kStateDisabled},
      {0, true, true, kStateChecked},  // no focus: never hover or pushed
      {kOdsSelected, false, true, kStateNormal},
  };
  for (const Case& c : cases) {
    button_->SetChecked(c.checked);
    // Hover is changed only when this row needs a different value, because the hover state carries
    // over from the previous row.
    if (c.hovering != button_->hovering()) {
      c.hovering ? button_->OnMouseHover(0, 0) : button_->OnMouseLeave();
    }
    EXPECT_EQ(button_->StateForItemState(c.itemState), c.expected)
        << c.itemState << " checked " << c.checked << " hovering " << c.hovering;
  }
  // A push button never shows the checked look.
  button_->SetButtonKind(0);
  button_->SetChecked(true);
  EXPECT_EQ(button_->StateForItemState(kOdsFocus), kStateHover);
}

TEST_F(KtButtonTest, DrawsEachStatePictureAndTheCaptionOverTheTarget) {
  Build("push");
  // Composes once before the direct DrawState calls, so the dialog has already painted its
  // background and items.
  ASSERT_TRUE(dialog_->CreateOffscreen());
  Compose(*dialog_);
  for (int32_t state = 0; state < 7; ++state) {
    // A fresh 80x40 surface, the button's own size, is used for each state. The state numbers 0..6
    // index kStateColors in the same order as kStateNames.
    SurfaceRef s = SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40));
    cairo_t* cr = cairo_create(s.get());
    button_->DrawState(cr, state);
    cairo_destroy(cr);
    EXPECT_TRUE(Near(Picture{s}.At(40, 20), kStateColors[state])) << state;
  }
  // A button with no picture for the state keeps what the target showed.
  KtButton bare;
  // A button with no skins, attached to a new 30x30 item 77. Painted over green, its centre
  // (15,15) must still be exactly the green under it.
  bare.Attach(dialog_->DeclareItem(77, ItemKind::kButton, {0, 0, 30, 30}));
  EXPECT_EQ(PaintItem(*dialog_->GetItem(77), 0xFF00AA00u).At(15, 15), 0xFF00AA00u);
}

TEST_F(KtButtonTest, HoverAndLeaveDrawAtOnceAndOnlyOnChange) {
  Build("push");
  ASSERT_TRUE(dialog_->CreateOffscreen());
  Compose(*dialog_);
  button_->OnMouseHover(5, 5);
  EXPECT_TRUE(Near(Shown(), kStateColors[kStateHover]));
  // A second hover report draws nothing new: the next paint is the
  // ordinary one (no focus: the normal picture).
  button_->OnMouseHover(5, 5);
  EXPECT_TRUE(Near(Shown(), kStateColors[kStateNormal]));
  // Leaving after the hover must both clear `hovering()` and bring back the normal picture.
  button_->OnMouseLeave();
  EXPECT_TRUE(Near(Shown(), kStateColors[kStateNormal]));
  EXPECT_FALSE(button_->hovering());
}

TEST_F(KtButtonTest, NewBackgroundRendersThePicturesAnew) {
  // A half-opaque picture shows what is under it, so the composed pixel reveals which background
  // the button was rendered against.
  AddSolidImage("btn\\glass.png", 4, 4, 0x80FF0000u);  // half-transparent red
  constexpr char kGlass[] = R"(<skin><property><geometry x="0" y="0" w="100" h="60"/>
    <bgimgs><bgimg mode="0" color="0,0,255"/><bgimg mode="1" color="0,255,0"/></bgimgs></property>
    <controls><control type="button" id="t.button.b"><mode x="10" y="10" w="40" h="20">0</mode>
    <mode x="10" y="10" w="40" h="20">1</mode><skins><skin type="normal">btn/glass.png</skin></skins>
    </control></controls></skin>)";
  TestDialog dialog({{"t.button.b", ControlKind::kButton, 1200}});
  ASSERT_TRUE(dialog.BuildSkin(kGlass));
  ASSERT_TRUE(dialog.CreateOffscreen());
  // Over the mode-0 blue background, the red picture mixes to a pixel with both blue and red above
  // 100.
  const SkinColor overBlue = Compose(dialog).At(30, 20);
  EXPECT_GT(ColorB(overBlue), 100);
  EXPECT_GT(ColorR(overBlue), 100);
  // Switches to mode 1 (green background), asks for the button to be shown and enabled there, and
  // applies the layout. The same point must now have almost no blue, which proves the picture was
  // rendered again over the new background and not reused from the blue one.
  dialog.SwitchLayoutMode(1);
  dialog.RequestShow("t.button.b", 1, true, true);
  dialog.ApplyLayout(1);
  const SkinColor overGreen = Compose(dialog).At(30, 20);
  EXPECT_LT(ColorB(overGreen), 10) << Hex(overGreen);
  EXPECT_GT(ColorG(overGreen), 100) << Hex(overGreen);
}

TEST_F(KtButtonTest, RealPointerHoversClicksAndTogglesOnReleaseInside) {
  // Holds the display's single pointer for the whole test, so parallel test processes don't move
  // it at the same time.
  PointerLock pointer;
  Build("check");
  ASSERT_TRUE(dialog_->Create());
  // Waits until the window is viewable, because xdotool input sent before mapping would reach no
  // window.
  ASSERT_TRUE(PumpUntil([&] {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(dialog_->gtkWindow()));
    return w != nullptr && gdk_window_is_viewable(w);
  }));
  // Starts outside the button (it spans x 20..100 and y 20..60), so the move to 60,40 is a real
  // entry that sets hovering.
  MoveTo(*dialog_, 150, 80);
  MoveTo(*dialog_, 60, 40);
  ASSERT_TRUE(PumpUntil([&] { return button_->hovering(); }));
  EXPECT_TRUE(WindowShows(*dialog_, 60, 40, kStateColors[kStateHover]));

  // A full click inside must send exactly one command, item 1200, and toggle the check button to
  // checked.
  Click(*dialog_, 60, 40);
  ASSERT_TRUE(PumpUntil([&] { return !dialog_->commands.empty(); }));
  EXPECT_EQ(dialog_->commands, std::vector<uint32_t>{1200});
  EXPECT_TRUE(button_->checked());
  Pump(50);
  // Focused, checked, hovering.
  EXPECT_TRUE(WindowShows(*dialog_, 60, 40, kStateColors[kStateHover2]));

  // Pressed, dragged out and released outside: no click, no toggle, and
  // leaving shows the resting picture.
  Drag(*dialog_, {{60, 40}, {150, 80}, {160, 85}});
  // Pressing inside, then releasing at 160,85 outside the button: no second command, no toggle,
  // and the pointer has left.
  EXPECT_EQ(dialog_->commands.size(), 1u);
  EXPECT_TRUE(button_->checked());
  EXPECT_FALSE(button_->hovering());
  EXPECT_TRUE(WindowShows(*dialog_, 60, 40, kStateColors[kStateChecked]));
  dialog_->DestroyWindow();
}

}  // namespace
}  // namespace vantor::testing
