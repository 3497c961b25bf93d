// List control: columns from the skin and the cell arithmetic, the cut of
// long texts, selection colours, many rows, double-click and wheel.
#include <gtest/gtest.h>

#include <chrono>

#include "ControlsTestSupport.h"
#include "TestDialog.h"
#include "controls/KtListCtrl.h"

namespace vantor::testing {
namespace {

// A 300x200 list at 10,10 in a 320x220 dialog. `height` sets the row height, `selcolor` the
// selected text colour, and `columns` is spliced in as raw column elements.
std::string ListScript(const std::string& columns, const char* selcolor = "255,255,0",
                       const char* height = "20") {
  return std::string(R"(<skin><property><geometry x="100" y="100" w="320" h="220"/>
    <bgimgs><bgimg mode="0" color="0,0,0"/></bgimgs></property><controls>
    <control type="list" id="t.list.files"><mode x="10" y="10" w="300" h="200">0</mode>
      <columns height=")") +
         height + R"(" selcolor=")" + selcolor +
         R"(" color="255,255,255" size="10" format="left,vcenter">)" + columns +
         "</columns></control></controls></skin>";
}

class KtListCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GtkReady()) << "these tests need a display"; }
  // Uses EXPECT, not ASSERT, so a failed build still returns. The result can then be null, and
  // callers check it.
  KtListCtrl* Build(const std::string& script) {
    dialog_ = std::make_unique<TestDialog>(
        std::vector<TestBinding>{{"t.list.files", ControlKind::kList, 1500}});
    EXPECT_TRUE(dialog_->BuildSkin(script.c_str()));
    EXPECT_TRUE(dialog_->CreateOffscreen());
    return dialog_->FindControlAs<KtListCtrl>("t.list.files");
  }
  std::unique_ptr<TestDialog> dialog_;
};

TEST_F(KtListCtrlTest, ColumnsAndTheirCellsDriftTwoPixelsPerColumn) {
  struct Case {
    std::string columns;
    std::vector<int32_t> inserted;
    std::vector<SkinRect> cells;  // row 1 (y = 20), height 20
  };
  // Cell x is the sum of the earlier column widths plus 2 for each column up to and including this
  // one. Cell width is the column width minus 2. Example: the third column gets 100 + 60 + 2*3 =
  // 166 and 30 - 2 = 28. Column index 2 with no index 1 becomes a second column of width 0, so its
  // cell is 100 + 4 = 104 wide -2. A repeated index 0 keeps the later width 90, and index -1 adds
  // nothing.
  const Case cases[] = {
      {R"(<column index="0" width="100"/><column index="2" width="50"/>)",
       {100, 0},
       {{2, 20, 98, 20}, {104, 20, -2, 20}}},
      {R"(<column index="0" width="100"/><column index="1" width="60"/><column index="2" width="30"/>)",
       {100, 60, 30},
       {{2, 20, 98, 20}, {104, 20, 58, 20}, {166, 20, 28, 20}}},
      {R"(<column index="0" width="80"/><column index="0" width="90"/><column index="-1" width="9"/>)",
       {90},
       {{2, 20, 88, 20}}},
  };
  for (const Case& c : cases) {
    KtListCtrl* list = Build(ListScript(c.columns));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columns(), c.inserted) << c.columns;
    for (size_t i = 0; i < c.cells.size(); ++i) {
      // Row 1 starts at y = 1 * 20, the row height.
      EXPECT_EQ(list->CellRect(1, static_cast<int>(i)), c.cells[i]) << c.columns << " #" << i;
    }
  }
}

TEST_F(KtListCtrlTest, RowHeightComesFromTheSkinUnlessNegative) {
  EXPECT_EQ(Build(ListScript("", "255,255,0", "24"))->rowHeight(), 24);
  // A negative skin height falls back to a row height of 10.
  EXPECT_EQ(Build(ListScript("", "255,255,0", "-5"))->rowHeight(), 10);
}

TEST_F(KtListCtrlTest, LongCellTextsAreCutTo511Characters) {
  KtListCtrl* list = Build(ListScript(R"(<column index="0" width="200"/>)"));
  // The cut counts characters, not bytes: 600 'x' keep 511, and 600 two-byte "é" keep 511
  // characters, which is 1022 bytes.
  list->InsertItem(0, std::string(600, 'x'));
  EXPECT_EQ(list->GetItemText(0, 0), std::string(511, 'x'));
  std::string accented;
  for (int i = 0; i < 600; ++i) {
    accented += "\xC3\xA9";  // two bytes, one character
  }
  list->SetItemText(0, 1, accented);
  EXPECT_EQ(list->GetItemText(0, 1), accented.substr(0, 511 * 2));
  // An unknown column or a missing row reads as an empty string.
  EXPECT_EQ(list->GetItemText(0, 7), "");
  EXPECT_EQ(list->GetItemText(3, 0), "");
}

TEST_F(KtListCtrlTest, SelectedRowDiffersOnlyByTextColour) {
  for (const char* selcolor : {"255,255,0", "255,255,255"}) {
    KtListCtrl* list = Build(ListScript(R"(<column index="0" width="280"/>)", selcolor));
    list->InsertItem(0, "NORMAL_0001.MP4");
    list->InsertItem(1, "NORMAL_0001.MP4");
    list->SetItemSelected(1, true);
    EXPECT_EQ(list->GetFirstSelected(), 1);
    Picture p = Compose(*dialog_);
    bool differs = false;
    bool yellow = false;
    // Row 0 covers dialog y 10..29 and row 1 covers y 30..49. Both rows hold the same text, so any
    // difference comes from selection alone. With selcolor equal to the white text colour, no
    // pixel may differ and none may look yellow.
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 280; ++x) {
        const SkinColor top = p.At(10 + x, 10 + y);
        const SkinColor selected = p.At(10 + x, 30 + y);
        differs = differs || top != selected;
        yellow = yellow || (ColorR(selected) > 200 && ColorB(selected) < 60);
      }
    }
    const bool equalColours = std::string(selcolor) == "255,255,255";
    EXPECT_EQ(differs, !equalColours) << selcolor;
    EXPECT_EQ(yellow, !equalColours) << selcolor;
  }
}

TEST_F(KtListCtrlTest, TenThousandRowsStaySmooth) {
  KtListCtrl* list =
      Build(ListScript(R"(<column index="0" width="200"/><column index="1" width="80"/>)"));
  // Redrawing is turned off around the bulk insert. Each InsertItem at 0 pushes the earlier rows
  // down, so row 0 ends up as the last one inserted, "REC_9999.MP4".
  list->SetRedraw(false);
  for (int i = 0; i < 10000; ++i) {
    const int row = list->InsertItem(0, "REC_" + std::to_string(i) + ".MP4");
    list->SetItemText(row, 1, "00:01:00");
  }
  list->SetRedraw(true);
  ASSERT_EQ(list->GetItemCount(), 10000);
  EXPECT_EQ(list->GetItemText(0, 0), "REC_9999.MP4");
  // Scrolling to the last row puts it at the bottom of the view, so the top index is 10000 minus
  // the number of visible rows.
  list->EnsureVisible(9999);
  EXPECT_EQ(list->topIndex(), 10000 - list->VisibleRowCount());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {
    Compose(*dialog_);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  EXPECT_LT(ms, 500) << "ten paints of a 10,000-row list";
  // Deleting all rows also clears the selection, so GetFirstSelected reports -1.
  list->DeleteAllItems();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetFirstSelected(), -1);
}

TEST_F(KtListCtrlTest, DoubleClickNotifiesTheRowAndTheWheelScrolls) {
  PointerLock pointer;
  dialog_ = std::make_unique<TestDialog>(
      std::vector<TestBinding>{{"t.list.files", ControlKind::kList, 1500}});
  ASSERT_TRUE(dialog_->BuildSkin(ListScript(R"(<column index="0" width="280"/>)").c_str()));
  ASSERT_TRUE(dialog_->Create());
  auto* list = dialog_->FindControlAs<KtListCtrl>("t.list.files");
  for (int i = 0; i < 40; ++i) {
    list->InsertItem(list->GetItemCount(), "ROW " + std::to_string(i));
  }
  ASSERT_TRUE(PumpUntil([&] {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(dialog_->gtkWindow()));
    return w != nullptr && gdk_window_is_viewable(w);
  }));
  Pump(100);
  if (const char* out = std::getenv("VANTOR_SHOT_DIR")) {
    cairo_surface_write_to_png(GrabWindow(*dialog_).surface.get(),
                               (std::string(out) + "/list.png").c_str());
  }
  // Row 2 spans y 40..59 of the list, which sits at (10, 10).
  Xdotool(PointerAt(*dialog_, 60, 10 + 45) + " click --repeat 2 --delay 40 1");
  ASSERT_TRUE(PumpUntil([&] { return !dialog_->notifies.empty(); }));
  EXPECT_EQ(dialog_->notifies[0], std::make_tuple(1500u, kNmDblClk, intptr_t{2}));
  EXPECT_EQ(list->GetFirstSelected(), 2);
  // One wheel-down click over 40 rows must move the top row from 0 to 3.
  Xdotool("click 5");  // wheel down
  ASSERT_TRUE(PumpUntil([&] { return list->topIndex() == 3; }));
  dialog_->DestroyWindow();
}

}  // namespace
}  // namespace vantor::testing
