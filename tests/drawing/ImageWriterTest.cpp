/*
 * Tests writing pixel buffers to image files. WriteImageFile picks JPEG or PNG from the extension
 * whatever its case, and each written file is decoded back to check its size and colours. Several
 * inputs must return false and leave no file: a bad path, an unknown or missing extension, a null
 * or inconsistent view, or an out-of-range quality. A failed write over an existing file must keep
 * that file.
 */
#include "skin/ImageWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "DrawingTestUtil.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::Pixel;

class ImageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vantor-writer-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // 16 x 8: left half red, right half blue; alpha 128 in the RGBA copy.
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        const uint8_t r = x < 8 ? 255 : 0, b = x < 8 ? 0 : 255;
        rgb_.insert(rgb_.end(), {r, 0, b});
        rgba_.insert(rgba_.end(), {r, 0, b, 128});
      }
    }
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Rows are packed: 16 pixels × 3 bytes = 48 for RGB and 16 × 4 = 64 for RGBA.
  PixelView Rgb() const { return {rgb_.data(), 16, 8, 48, false}; }
  PixelView Rgba() const { return {rgba_.data(), 16, 8, 64, true}; }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  size_t FilesInDir() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
  std::vector<uint8_t> rgb_, rgba_;
};

bool Near(SkinColor a, SkinColor b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

TEST_F(ImageWriterTest, JpegAndPngRoundTrip) {
  struct Case {
    const char* name;
    bool alpha;
    int tolerance;
    SkinColor left, right;
  } cases[] = {
      {"a.jpg", false, 40, 0xFFFF0000u, 0xFF0000FFu},
      {"b.JPEG", true, 40, 0xFFFF0000u, 0xFF0000FFu},  // JPEG drops alpha
      {"c.png", false, 0, 0xFFFF0000u, 0xFF0000FFu},
      {"d.PNG", true, 1, 0x80FF0000u, 0x800000FFu},
  };
  // JPEG is lossy, hence tolerance 40 and opaque results even from RGBA; PNG with alpha reads back
  // 0x80 within 1 for premultiplied rounding.
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteImageFile(Path(c.name), c.alpha ? Rgba() : Rgb())) << c.name;
    const SurfaceRef back = DecodeImageFile(Path(c.name));
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back.width(), 16);
    EXPECT_EQ(back.height(), 8);
    EXPECT_TRUE(Near(Pixel(back.get(), 2, 4), c.left, c.tolerance)) << c.name;
    EXPECT_TRUE(Near(Pixel(back.get(), 13, 4), c.right, c.tolerance)) << c.name;
  }
  EXPECT_EQ(FilesInDir(), 4u) << "no temporary files left";
}

TEST_F(ImageWriterTest, FailuresLeaveNoFileAndKeepAnExistingOne) {
  EXPECT_FALSE(WriteJpegFile(Path("missing/dir/x.jpg"), Rgb()));
  EXPECT_FALSE(WriteImageFile(Path("x.bmp"), Rgb()));
  EXPECT_FALSE(WriteImageFile(Path("noextension"), Rgb()));
  EXPECT_FALSE(WritePngFile(Path("null.png"), PixelView{}));
  // A stride of 20 bytes is shorter than the 48 that a 16-pixel RGB row needs.
  EXPECT_FALSE(WritePngFile(Path("stride.png"), PixelView{rgb_.data(), 16, 8, 20, false}));
  // Quality above 100 is refused even with valid pixels.
  EXPECT_FALSE(WriteJpegFile(Path("q.jpg"), Rgb(), 101));
  EXPECT_EQ(FilesInDir(), 0u);

  ASSERT_TRUE(WritePngFile(Path("keep.png"), Rgb()));
  const auto size = fs::file_size(Path("keep.png"));
  // A zero-width view fails, and the file written just before keeps its size and stays the only
  // file.
  EXPECT_FALSE(WritePngFile(Path("keep.png"), PixelView{rgb_.data(), 0, 8, 48, false}));
  EXPECT_EQ(fs::file_size(Path("keep.png")), size);
  EXPECT_EQ(FilesInDir(), 1u);
}

}  // namespace
}  // namespace vantor
