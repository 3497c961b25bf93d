// The skinned dialog base: building, binding, placement, layout modes,
// background painting and the keyboard filter.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "TestDialog.h"
#include "controls/KtButton.h"
#include "controls/KtHostedView.h"
#include "controls/KtSlider.h"
#include "controls/KtText.h"

namespace vantor::testing {
namespace {

// Type names come in mixed case. The mode-0 background is blue with an image band over the top 20
// pixels, and mode 1 is plain green. Only the web view has placements in both modes. The image
// exists only in mode 1. "t.slider.wrongkind" is a slider in the script but is registered as a
// button in Bindings.
constexpr char kScript[] = R"(<skin>
  <property>
    <title>Test Dialog</title>
    <geometry x="40" y="30" w="300" h="200"/>
    <bgimgs>
      <bgimg mode="0" color="0,0,255"><image color="255,255,0,0" x="0" y="0" w="300" h="20"/></bgimg>
      <bgimg mode="1" color="0,255,0"/>
    </bgimgs>
  </property>
  <controls>
    <control type="Button" id="t.button.ok"><mode x="10" y="150" w="80" h="30">0</mode></control>
    <control type="SLIDER" id="t.slider.pos"><mode x="100" y="40" w="100" h="20">0</mode></control>
    <control type="tExt" id="t.text.title"><mode x="10" y="60" w="200" h="20">0</mode><text>Hello</text></control>
    <control type="combobox" id="t.combo.model"><mode x="10" y="90" w="100" h="20">0</mode></control>
    <control type="web" id="t.web.map">
      <mode x="220" y="100" w="60" h="40">0</mode><mode x="0" y="0" w="300" h="200">1</mode>
    </control>
    <control type="image" id="t.image.logo"><mode x="200" y="150" w="20" h="20">1</mode></control>
    <control type="slider" id="t.slider.wrongkind"><mode x="10" y="10" w="20" h="20">0</mode></control>
  </controls>
</skin>)";

// Script ids mapped to item ids and expected kinds. Three entries deliberately don't match the
// script: the combobox is registered as text, the wrong-kind slider as a button, and
// "t.button.absent" has no script control at all.
std::vector<TestBinding> Bindings() {
  return {{"t.button.ok", ControlKind::kButton, 1},
          {"t.slider.pos", ControlKind::kSlider, 1001},
          {"t.text.title", ControlKind::kText, 1002},
          {"t.combo.model", ControlKind::kText, 1003},
          {"t.web.map", ControlKind::kWeb, 1004},
          {"t.image.logo", ControlKind::kImage, 1005},
          {"t.slider.wrongkind", ControlKind::kButton, 1006},
          {"t.button.absent", ControlKind::kButton, 1007}};
}

class KtDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GtkReady()) << "these tests need a display"; }
};

TEST_F(KtDialogTest, BuildsControlsWhateverTheCaseOfTheirTypeNames) {
  TestDialog dialog(Bindings());
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  EXPECT_NE(dialog.FindControlAs<KtButton>("t.button.ok"), nullptr);
  EXPECT_NE(dialog.FindControlAs<KtSlider>("t.slider.pos"), nullptr);
  EXPECT_NE(dialog.FindControlAs<KtText>("t.text.title"), nullptr);
  // "combobox" is a known name that makes nothing.
  EXPECT_EQ(dialog.FindControl("t.combo.model"), nullptr);
  // A script slider for a button registration stays unbound.
  EXPECT_EQ(dialog.FindControl("t.slider.wrongkind"), nullptr);
  // Only the kind mismatch is listed as unbound. The combobox, which makes no control, and the
  // absent button are not listed.
  ASSERT_EQ(dialog.skinDescription()->unbound.size(), 1u);
  EXPECT_EQ(dialog.skinDescription()->unbound[0].utf8(), "t.slider.wrongkind");
}

TEST_F(KtDialogTest, RegistrationRules) {
  TestDialog dialog(Bindings());
  // AddBinding is refused before a skin exists, for an empty id, and for an id already bound. The
  // duplicate leaves the first binding's item id 1 in place.
  EXPECT_FALSE(dialog.AddBinding("t.early", ControlKind::kText, 5));  // no skin yet
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  EXPECT_FALSE(dialog.AddBinding("", ControlKind::kText, 5));
  EXPECT_FALSE(dialog.AddBinding("t.button.ok", ControlKind::kText, 9));
  EXPECT_EQ(dialog.FindBinding(SkinId::FromUtf8("t.button.ok"))->itemId, 1u);
  EXPECT_FALSE(dialog.BuildSkin(nullptr));
  TestDialog broken(Bindings());
  // A script without a `property` section fails to build.
  EXPECT_FALSE(broken.BuildSkin("<skin><controls/></skin>"));
}

TEST_F(KtDialogTest, InitialisationPlacesTitlesAndHidesTheUnskinned) {
  TestDialog dialog(Bindings());
  dialog.showMode = -1;
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  ASSERT_TRUE(dialog.CreateOffscreen());
  // The window rectangle is taken directly from the script geometry, because x and y are not
  // negative here.
  EXPECT_EQ(dialog.windowRect(), (SkinRect{40, 30, 300, 200}));
  EXPECT_EQ(dialog.title(), "Test Dialog");
  EXPECT_EQ(dialog.GetItem(1002)->text(), "Hello");
  // Everything starts hidden; the items without a control stay so.
  for (uint32_t id : {1u, 1001u, 1002u, 1003u, 1006u, 1007u}) {
    EXPECT_FALSE(dialog.GetItem(id)->visible()) << id;
  }
  // Placed already, so that the first layout does not move it.
  EXPECT_EQ(dialog.GetItem(1001)->rect(), (SkinRect{100, 40, 100, 20}));
}

// x = -1 centres horizontally on the parent, while a positive y counts from the parent's top.
// Worked example: 100 + (600 - 200) / 2 = 300 and 50 + 10 = 60. With both values -1 and no parent,
// the dialog centres on the monitor geometry.
TEST_F(KtDialogTest, NegativePositionCentresOnParentOrScreen) {
  constexpr char kCentred[] =
      R"(<skin><property><geometry x="-1" y="%d" w="200" h="100"/></property><controls/></skin>)";
  // 256 bytes hold the template once its "%d" is replaced by "10" or "-1".
  char script[256];
  std::snprintf(script, sizeof script, kCentred, 10);
  DialogWindow parent;
  parent.MoveWindow({100, 50, 600, 400});
  TestDialog child({}, &parent);
  ASSERT_TRUE(child.BuildSkin(script));
  ASSERT_TRUE(child.CreateOffscreen());
  EXPECT_EQ(child.windowRect(), (SkinRect{100 + 200, 50 + 10, 200, 100}));

  std::snprintf(script, sizeof script, kCentred, -1);
  TestDialog alone({});
  ASSERT_TRUE(alone.BuildSkin(script));
  ASSERT_TRUE(alone.CreateOffscreen());
  const SkinRect screen = alone.MonitorGeometry();
  ASSERT_GT(screen.w, 0);
  EXPECT_EQ(alone.windowRect(), (SkinRect{(screen.w - 200) / 2, (screen.h - 100) / 2, 200, 100}));
}

TEST_F(KtDialogTest, ApplyingAModeHidesOrShrinks) {
  TestDialog dialog(Bindings());
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  ASSERT_TRUE(dialog.CreateOffscreen());
  ItemWindow* slider = dialog.GetItem(1001);
  ItemWindow* web = dialog.GetItem(1004);
  ASSERT_TRUE(slider->visible() && slider->enabled());
  // After creation the web view holds its mode-0 placement, 220,100 with size 60x40.
  EXPECT_EQ(web->rect(), (SkinRect{220, 100, 60, 40}));

  // Placement but no show request: hidden and disabled; the web view shrinks.
  dialog.ApplyLayout(0);
  EXPECT_FALSE(slider->visible());
  EXPECT_FALSE(slider->enabled());
  EXPECT_TRUE(web->visible());
  EXPECT_EQ(web->rect(), (SkinRect{0, 0, 0, 0}));

  // Requests are consumed by one application.
  EXPECT_TRUE(dialog.RequestShow("t.web.map", 1, true, true));
  EXPECT_TRUE(dialog.RequestShow("t.image.logo", 1, true, false));
  dialog.ApplyLayout(1);
  EXPECT_EQ(web->rect(), (SkinRect{0, 0, 300, 200}));
  EXPECT_TRUE(dialog.GetItem(1005)->visible());
  EXPECT_FALSE(dialog.GetItem(1005)->enabled());
  dialog.ApplyLayout(1);
  EXPECT_FALSE(dialog.GetItem(1005)->visible());

  // Without a placement for the mode: hidden, the web view shrunk.
  dialog.RequestShow("t.slider.pos", 0, true, true);
  dialog.ApplyLayout(0);
  ASSERT_TRUE(slider->visible());
  dialog.ApplyLayout(1);
  EXPECT_FALSE(slider->visible());
  dialog.ApplyLayout(-1);  // nothing at all
}

TEST_F(KtDialogTest, RequestShowNeedsABoundControlWithAPlacement) {
  TestDialog dialog(Bindings());
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  ASSERT_TRUE(dialog.CreateOffscreen());
  // Every refused request leaves nothing queued, so the later application of mode 1 keeps the
  // slider hidden.
  EXPECT_FALSE(dialog.RequestShow("t.slider.pos", 1, true, true));     // no mode 1
  EXPECT_FALSE(dialog.RequestShow("t.nothing", 0, true, true));        // unknown
  EXPECT_FALSE(dialog.RequestShow("t.button.absent", 0, true, true));  // no container
  EXPECT_FALSE(dialog.RequestShow("t.combo.model", 0, true, true));
  dialog.ApplyLayout(1);
  EXPECT_FALSE(dialog.GetItem(1001)->visible());
}

TEST_F(KtDialogTest, SecondEraseOnlyCopiesTheCache) {
  AddSolidImage("dlg\\stripe.png", 4, 4, 0xFFFFFF00u);
  TestDialog dialog(Bindings());
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  ASSERT_TRUE(dialog.CreateOffscreen());
  auto* text = dialog.FindControl("t.text.title");
  auto* button = dialog.FindControl("t.button.ok");
  // The first compose renders the background cache and clears the stale flag. The cache pointer is
  // kept to prove that the next compose reuses it.
  Picture first = Compose(dialog);
  EXPECT_FALSE(dialog.backgroundStale());
  cairo_surface_t* cache = dialog.backgroundCache();
  // Held, so that a new copy can never reuse its address.
  SurfaceRef held = SurfaceRef::Share(text->backgroundCopy());
  cairo_surface_t* copy = held.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(Near(first.At(150, 10), 0xFFFF0000u)) << Hex(first.At(150, 10));  // red band
  EXPECT_TRUE(Near(first.At(150, 100), 0xFF0000FFu)) << Hex(first.At(150, 100));
  // The button's copy holds the background under it.
  Picture buttonBackground{SurfaceRef::Share(button->backgroundCopy())};
  // Each control gets its own copy of the background under it. The button at 10,150 lies below the
  // red band, so its copy is blue.
  EXPECT_TRUE(Near(buttonBackground.At(5, 5), 0xFF0000FFu));

  // A second compose with nothing changed must keep the same cache surface, hand out the same copy
  // pointer and give the same pixels.
  Picture second = Compose(dialog);
  EXPECT_EQ(dialog.backgroundCache(), cache);
  EXPECT_EQ(text->backgroundCopy(), copy);
  EXPECT_EQ(second.At(150, 100), first.At(150, 100));

  // A mode switch composes anew and hands out new copies.
  dialog.SwitchLayoutMode(1);
  dialog.ApplyLayout(1);
  Picture third = Compose(dialog);
  EXPECT_NE(text->backgroundCopy(), copy);
  Picture textBackground{SurfaceRef::Share(text->backgroundCopy())};
  EXPECT_TRUE(Near(textBackground.At(1, 1), 0xFF00FF00u));
  EXPECT_TRUE(Near(third.At(150, 10), 0xFF00FF00u)) << Hex(third.At(150, 10));
}

TEST_F(KtDialogTest, SwallowsEnterEscapeSpaceAndAltF4) {
  TestDialog dialog({});
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  struct Case {
    guint key;
    GdkModifierType state;
    bool swallowed;
  };
  // Return, keypad Enter, Escape, space, Cancel and Alt+F4 (GDK_MOD1_MASK) are swallowed. F4
  // without the modifier, a letter and Tab pass through.
  const Case cases[] = {
      {GDK_KEY_Return, GdkModifierType(0), true}, {GDK_KEY_KP_Enter, GdkModifierType(0), true},
      {GDK_KEY_Escape, GdkModifierType(0), true}, {GDK_KEY_space, GdkModifierType(0), true},
      {GDK_KEY_Cancel, GdkModifierType(0), true}, {GDK_KEY_F4, GDK_MOD1_MASK, true},
      {GDK_KEY_F4, GdkModifierType(0), false},    {GDK_KEY_a, GdkModifierType(0), false},
      {GDK_KEY_Tab, GdkModifierType(0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialog.HandleKey(c.key, c.state), c.swallowed) << gdk_keyval_name(c.key);
  }
}

TEST_F(KtDialogTest, ModalLoopKeepsTimersAndPostedMessagesRunning) {
  TestDialog dialog(Bindings());
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  int fired = 0;
  // Timer 100 posts a message carrying 7 and the firing count. On its third firing it stops itself
  // and arms timer 101 twice. The second SetTimer must replace the first, so 101 fires exactly
  // once, after 30 ms, and ends the loop with 42.
  dialog.onTimer = [&](TestDialog& d, uint32_t id) {
    if (id == 100) {
      d.PostMessage(kMsgSliderMoved, 7, ++fired);
      if (fired == 3) {
        d.KillTimer(100);
        d.SetTimer(101, 5);  // replaced below before it can fire
        d.SetTimer(101, 30);
      }
    } else if (id == 101) {
      d.EndDialog(42);
    }
  };
  dialog.SetTimer(100, 10);
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_EQ(fired, 3);
  // All three posted messages arrive while DoModal runs; the last one carries the count 3.
  ASSERT_EQ(dialog.messages.size(), 3u);
  EXPECT_EQ(dialog.messages[2], std::make_tuple(kMsgSliderMoved, uintptr_t{7}, intptr_t{3}));
  EXPECT_EQ(std::count(dialog.ticks.begin(), dialog.ticks.end(), 101u), 1);
}

TEST_F(KtDialogTest, PlainTemplateItemsWorkBesideTheSkinnedOnes) {
  TestDialog dialog(Bindings());
  // Plain template items are declared before the skin is built, and they need a real window for
  // their widgets.
  ItemWindow* combo = dialog.DeclareItem(2000, ItemKind::kComboBox, {10, 10, 120, 24});
  ItemWindow* clock = dialog.DeclareItem(2001, ItemKind::kTimePicker, {10, 40, 180, 24});
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  ASSERT_TRUE(dialog.Create());
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo->content()), "KTDV-000");
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo->content()), "KTDV-001");
  // Selecting index 1 must notify item 2000 with kCbnSelChange and a zero parameter.
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo->content()), 1);
  EXPECT_EQ(dialog.notifies.back(), std::make_tuple(2000u, kCbnSelChange, intptr_t{0}));
  ASSERT_TRUE(clock->SetTime(23, 5, 59));
  int h = 0, m = 0, sec = 0;
  ASSERT_TRUE(clock->GetTime(h, m, sec));
  EXPECT_EQ(std::make_tuple(h, m, sec), std::make_tuple(23, 5, 59));
  // A combobox has no time to read, so GetTime fails there.
  EXPECT_FALSE(combo->GetTime(h, m, sec));
  dialog.DestroyWindow();
}

TEST_F(KtDialogTest, HostedViewOutlivesTheWindow) {
  // The ref-sunk reference belongs to the test, so the view survives each window destruction and
  // is released only by the final unref.
  GtkWidget* view = g_object_ref_sink(gtk_drawing_area_new());
  TestDialog dialog(Bindings());
  ASSERT_TRUE(dialog.BuildSkin(kScript));
  auto* web = dialog.FindControlAs<KtHostedView>("t.web.map");
  ASSERT_NE(web, nullptr);
  web->SetView(view);
  // Two create and destroy rounds: each Create puts the view into item 1004's content, and each
  // DestroyWindow removes it without destroying it.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(gtk_widget_get_parent(view), dialog.GetItem(1004)->content()) << round;
    dialog.DestroyWindow();
    EXPECT_EQ(gtk_widget_get_parent(view), nullptr);
    EXPECT_FALSE(gtk_widget_in_destruction(view));
  }
  g_object_unref(view);
}

TEST_F(KtDialogTest, MessagesPostedToAGoneDialogAreDropped) {
  auto dialog = std::make_unique<TestDialog>(Bindings());
  // The message is posted and the dialog is destroyed before the main loop runs, so pumping must
  // find the message and not deliver it.
  dialog->PostMessage(kMsgSliderMoved, 1, 2);
  dialog.reset();
  Pump(20);  // must not reach the destroyed dialog
  SUCCEED();
}

TEST_F(KtDialogTest, RealWindowShowsTheSkinAndDragsByItsBackground) {
  PointerLock pointer;
  // Cached as "dlg\ok.png" while the script says "dlg/OK.png", so the button is only green if ids
  // are lower-cased and their separators converted.
  AddSolidImage("dlg\\ok.png", 8, 8, 0xFF30C030u);
  constexpr char kLive[] = R"(<skin>
    <property><geometry x="60" y="60" w="240" h="120"/>
      <bgimgs><bgimg mode="0" color="0,0,128"/></bgimgs></property>
    <controls>
      <control type="button" id="t.button.ok"><mode x="20" y="70" w="80" h="30">0</mode>
        <skins><skin type="normal">dlg/OK.png</skin></skins></control>
      <control type="text" id="t.text.title"><mode x="20" y="10" w="200" h="30">0</mode>
        <text color="255,255,255" size="14">Vantor</text></control>
    </controls></skin>)";
  TestDialog dialog(Bindings());
  ASSERT_TRUE(dialog.BuildSkin(kLive));
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(PumpUntil([&] {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(dialog.gtkWindow()));
    return w != nullptr && gdk_window_is_viewable(w);
  }));
  // 200,110 lies on the navy background; 50,85 lies inside the button (20..100, 70..100).
  EXPECT_TRUE(WindowShows(dialog, 200, 110, 0xFF000080u));
  EXPECT_TRUE(WindowShows(dialog, 50, 85, 0xFF30C030u));
  // Writes a screenshot only when VANTOR_SHOT_DIR is set.
  if (const char* out = std::getenv("VANTOR_SHOT_DIR")) {
    cairo_surface_write_to_png(GrabWindow(dialog).surface.get(),
                               (std::string(out) + "/dialog.png").c_str());
  }

  Click(dialog, 200, 110);  // background: a window drag starts
  EXPECT_TRUE(PumpUntil([&] { return dialog.moveDrags == 1; }));
  // 150,20 lies on the text (20..220, 10..40). The text takes no mouse input, so this click also
  // starts a window drag.
  Click(dialog, 150, 20);  // the text takes no mouse: also the background
  EXPECT_TRUE(PumpUntil([&] { return dialog.moveDrags == 2; }));
  // With dragging turned off, a background click starts no drag. A click on the button still sends
  // command 1 and starts no drag.
  dialog.SetDraggable(false);
  Click(dialog, 200, 110);
  EXPECT_EQ(dialog.moveDrags, 2);
  Click(dialog, 50, 85);
  EXPECT_TRUE(PumpUntil([&] { return !dialog.commands.empty(); }));
  EXPECT_EQ(dialog.moveDrags, 2);
  EXPECT_EQ(dialog.commands, std::vector<uint32_t>{1});
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace vantor::testing
