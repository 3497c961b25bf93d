// Text and image controls: the window text as the shown text, the first
// paint as a size change, plain fills.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "TestDialog.h"
#include "controls/KtImage.h"
#include "controls/KtText.h"

namespace vantor::testing {
namespace {

// The text control has a 20 x 30 background layer at its left edge (dialog x 10..30). The first
// image control draws a 20 x 20 picture inset by 10, and the second image control has no image at
// all.
constexpr char kScript[] = R"(<skin><property><geometry x="0" y="0" w="200" h="100"/>
  <bgimgs><bgimg mode="0" color="0,0,100"/></bgimgs></property><controls>
  <control type="text" id="t.text.t"><mode x="10" y="10" w="180" h="30">0</mode>
    <text color="255,255,255" size="16" format="left,top">Default</text>
    <bgimg color="255,0,80,0" x="0" y="0" w="20" h="30"/></control>
  <control type="image" id="t.image.i"><mode x="10" y="50" w="40" h="40">0</mode>
    <image color="255,200,0,0" x="10" y="10" w="20" h="20"/></control>
  <control type="image" id="t.image.none"><mode x="60" y="50" w="40" h="40">0</mode></control>
</controls></skin>)";

class KtTextImageTest : public ::testing::Test {
 protected:
  // Each test gets a freshly built, offscreen-created dialog with the three controls bound to
  // items 1400..1402.
  void SetUp() override {
    ASSERT_TRUE(GtkReady()) << "these tests need a display";
    dialog_ = std::make_unique<TestDialog>(
        std::vector<TestBinding>{{"t.text.t", ControlKind::kText, 1400},
                                 {"t.image.i", ControlKind::kImage, 1401},
                                 {"t.image.none", ControlKind::kImage, 1402}});
    ASSERT_TRUE(dialog_->BuildSkin(kScript));
    ASSERT_TRUE(dialog_->CreateOffscreen());
    text_ = dialog_->FindControlAs<KtText>("t.text.t");
    image_ = dialog_->FindControlAs<KtImage>("t.image.i");
    ASSERT_TRUE(text_ && image_);
  }
  // Pixels of the text's area that are neither background nor its layer.
  int InkPixels(const Picture& p) {
    // Only x 30..190 of the text's rows 10..40 is scanned, which skips the 20-pixel layer. Pixels
    // with red above 128 count as ink.
    int ink = 0;
    for (int y = 10; y < 40; ++y) {
      for (int x = 30; x < 190; ++x) {
        ink += ColorR(p.At(x, y)) > 128 ? 1 : 0;
      }
    }
    return ink;
  }
  std::unique_ptr<TestDialog> dialog_;
  KtText* text_ = nullptr;
  KtImage* image_ = nullptr;
};

// Composing twice still counts once: only the first paint counts as a size change, for both
// controls.
TEST_F(KtTextImageTest, FirstPaintCountsAsASizeChange) {
  EXPECT_EQ(text_->sizeChanges(), 0);
  Compose(*dialog_);
  Compose(*dialog_);
  EXPECT_EQ(text_->sizeChanges(), 1);
  EXPECT_EQ(image_->sizeChanges(), 1);
  // Moving item 1400 to width 150 is a real size change, which brings the count to 2.
  dialog_->GetItem(1400)->Move({10, 10, 150, 30}, true);
  Compose(*dialog_);
  EXPECT_EQ(text_->sizeChanges(), 2);
}

TEST_F(KtTextImageTest, WindowTextIsWhatIsShown) {
  EXPECT_EQ(dialog_->GetItem(1400)->text(), "Default");
  const int defaultInk = InkPixels(Compose(*dialog_));
  EXPECT_GT(defaultInk, 20);

  // With empty text no ink is drawn, but the control's layers still are.
  text_->SetText("");
  Picture empty = Compose(*dialog_);
  EXPECT_EQ(InkPixels(empty), 0);
  // Background and background layer are still drawn.
  EXPECT_TRUE(Near(empty.At(15, 20), 0xFF005000u)) << Hex(empty.At(15, 20));
  EXPECT_TRUE(Near(empty.At(100, 20), 0xFF000064u)) << Hex(empty.At(100, 20));

  text_->SetText("A much longer replacement line");
  // A longer line produces more ink, and the stored text spec holds the new string.
  EXPECT_GT(InkPixels(Compose(*dialog_)), defaultInk);
  const TextSpec* spec = text_->textSpec();
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->text, "A much longer replacement line");
}

TEST_F(KtTextImageTest, ImageDrawsItsPictureOrAPlainFill) {
  Picture p = Compose(*dialog_);
  // (30, 70) is inside the image's picture, which covers dialog x 20..40 and y 60..80.
  EXPECT_TRUE(Near(p.At(30, 70), 0xFFC80000u)) << Hex(p.At(30, 70));
  // Around its picture the image control shows the fill, not the dialog.
  EXPECT_EQ(p.At(12, 52), 0xFFFFFFFFu) << Hex(p.At(12, 52));
  EXPECT_EQ(p.At(80, 70), 0xFFFFFFFFu) << Hex(p.At(80, 70));
}

}  // namespace
}  // namespace vantor::testing
