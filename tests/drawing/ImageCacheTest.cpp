/*
 * Tests image decoding and the reference-counted image cache. DecodeImage turns PNG, BMP and GIF
 * bytes into ARGB32 surfaces that Pixel reads back as straight colours. It refuses other formats,
 * garbage, truncated data and oversized images. LoadPackImages fills a cache from a resource pack,
 * Acquire loads files by id and Release counts back down; the tests pin how many releases remove
 * an entry and show that a surface a caller still holds stays usable after its entry is gone. A
 * fixture writes a small green PNG into a per-test temp directory for the file-based cases.
 */
#include "skin/ImageCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DrawingTestUtil.h"
#include "skin/PackWriter.h"
#include "skin/ResourcePack.h"

namespace vantor {
namespace {

using test::MakeImage;
using test::Pixel;
using test::PngBytes;

// Bitwise CRC-32 with the reflected polynomial, as PNG chunk checksums use; the mask 0 - (crc & 1)
// is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only then.
uint32_t Crc32(const uint8_t* data, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

SurfaceRef Solid(int w, int h, SkinColor c) {
  return MakeImage(w, h, [c](int, int) { return c; });
}

TEST(DecodeImage, PngBecomesPremultipliedSurfaceWithStraightColoursKept) {
  const SurfaceRef source = MakeImage(
      3, 2, [](int x, int) { return x == 0 ? 0xFFFF0000u : (x == 1 ? 0x8000FF00u : 0x00000000u); });
  const SurfaceRef decoded = DecodeImage(PngBytes(source.get()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(cairo_image_surface_get_format(decoded.get()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(decoded.width(), 3);
  EXPECT_EQ(decoded.height(), 2);
  EXPECT_EQ(Pixel(decoded.get(), 0, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(decoded.get(), 1, 0), 0x8000FF00u);
  // A fully transparent pixel reads back as 0 whatever colour it was given, since Pixel returns 0
  // for alpha 0.
  EXPECT_EQ(Pixel(decoded.get(), 2, 0), 0u);
}

TEST(DecodeImage, ReadsTheSkinFormats) {
  // BMP and GIF written by hand: 2 x 1, red then blue.
  const std::vector<uint8_t> bmp = {
      'B', 'M', 62,  0,   0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                           // file header
      40,  0,   0,   0,   2, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0,  // info header
      0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0,              //
      0,   0,   255, 255, 0, 0, 0, 0,  // BGR BGR, padding
  };
  const std::vector<uint8_t> gif = {
      'G',  'I', 'F',  '8',  '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,  // screen, 2-colour table
      255,  0,   0,    0,    0,   255,                          // red, blue
      0x2C, 0,   0,    0,    0,   2,   0, 1, 0, 0,              // image descriptor
      2,    2,   0x44, 0x0A, 0,                                 // LZW: codes clear, 0, 1, end
      0x3B,
  };
  // Each format must give opaque red at (0, 0) and opaque blue at (1, 0); the first byte is
  // streamed on failure to show which format broke.
  for (const auto* bytes : {&bmp, &gif}) {
    const SurfaceRef image = DecodeImage(*bytes);
    ASSERT_TRUE(image) << (*bytes)[0];
    EXPECT_EQ(Pixel(image.get(), 0, 0), 0xFFFF0000u) << (*bytes)[0];
    EXPECT_EQ(Pixel(image.get(), 1, 0), 0xFF0000FFu) << (*bytes)[0];
  }
  // Formats the system could decode but skins do not use are refused.
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
      "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>";
  EXPECT_FALSE(DecodeImage(std::vector<uint8_t>(svg.begin(), svg.end())));
}

TEST(DecodeImage, RejectsGarbageTruncationAndAbsurdSizes) {
  const std::vector<uint8_t> png = PngBytes(Solid(8, 8, 0xFF102030u).get());
  // The same PNG declaring 100000 x 100000 pixels, its header checksum
  // fixed so that the decoder gets as far as the size.
  std::vector<uint8_t> huge = png;
  const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
  // Bytes 16 to 19 and 20 to 23 are the big-endian width and height of the IHDR chunk, which
  // follows the 8-byte PNG signature and the chunk's length and type.
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  // The IHDR checksum covers its 4-byte type and 13 data bytes starting at offset 12, and is
  // stored big-endian at offset 29, right after them.
  const uint32_t crc = Crc32(huge.data() + 12, 17);
  for (int i = 0; i < 4; ++i) {
    huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }
  // Empty input, plain text, the first half of a valid PNG and the oversized header must each
  // decode to a null surface.
  const std::vector<uint8_t> cases[] = {
      {},
      {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
      std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
      huge,
  };
  for (const auto& bytes : cases) {
    EXPECT_FALSE(DecodeImage(bytes)) << bytes.size() << " bytes";
  }
}

TEST(LoadPackImages, DecodesEveryEntrySkipsBrokenOnesAndKeepsTheFirstOfADuplicate) {
  PackWriter writer;
  writer.AddText("Application.xml", "<app/>");
  const auto red = PngBytes(Solid(4, 4, 0xFFFF0000u).get());
  const auto blue = PngBytes(Solid(2, 2, 0xFF0000FFu).get());
  // The second entry under this name is blue and 2 x 2; the expected width 4 and red pixel below
  // show the first one is kept.
  writer.AddImage("skin\\Red.png", red);
  // Four bytes that are no image: loading must skip this entry rather than fail the whole pack.
  writer.AddImage("broken.png", std::vector<uint8_t>{1, 2, 3, 4});
  writer.AddImage("skin\\Red.png", blue);
  writer.AddImage("blue.png", blue);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(writer.Build(bytes, error)) << error;
  ResourcePack pack;
  ASSERT_TRUE(pack.LoadMemory(bytes));

  ImageCache cache;
  // A null pack is refused; with the real pack the cache ends with two images, so the text entry,
  // the broken image and the duplicate add none.
  EXPECT_FALSE(LoadPackImages(nullptr, cache));
  ASSERT_TRUE(LoadPackImages(&pack, cache));
  EXPECT_EQ(cache.size(), 2u);
  // Entry names are ids as they are, case included.
  const SkinId redId = SkinId::FromUtf8("skin\\Red.png");
  EXPECT_EQ(cache.CountOf(redId), 1);
  EXPECT_FALSE(cache.Contains(SkinId::FromUtf8("broken.png")));
  const SurfaceRef image = cache.Acquire(redId);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.width(), 4);
  EXPECT_EQ(Pixel(image.get(), 1, 1), 0xFFFF0000u);
}

class ImageCacheFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the run's random seed and the test name, so each test gets its own
    // directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("vantor-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "skin");
    const auto png = PngBytes(Solid(5, 3, 0xFF00FF00u).get());
    std::ofstream(dir_ / "skin" / "green.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The id as a skin writes it: backslashes, a "." component.
  SkinId GreenId() const { return SkinId::FromUtf8(dir_.string() + "\\.\\skin\\green.png"); }

  std::filesystem::path dir_;
};

TEST_F(ImageCacheFiles, TwoAcquiresNeedThreeReleasesToDropAFileImage) {
  ImageCache cache;
  const SkinId id = GreenId();
  const SurfaceRef first = cache.Acquire(id);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.width(), 5);
  const SurfaceRef second = cache.Acquire(id);
  EXPECT_EQ(first.get(), second.get()) << "decoded once, shared";
  // Two acquires give a count of 2; the entry stays through the two releases that bring it to 0
  // and goes only on the third, after which Release reports false.
  EXPECT_EQ(cache.CountOf(id), 2);
  EXPECT_TRUE(cache.Release(id));
  EXPECT_TRUE(cache.Release(id));
  EXPECT_TRUE(cache.Contains(id));
  EXPECT_TRUE(cache.Release(id));
  EXPECT_FALSE(cache.Contains(id));
  EXPECT_FALSE(cache.Release(id));
  // A holder keeps its own reference: the surface outlives the entry.
  EXPECT_EQ(Pixel(first.get(), 4, 2), 0xFF00FF00u);
}

TEST_F(ImageCacheFiles, PackImagesStartCountedAndGoAfterTwoReleasesMoreThanAcquires) {
  ImageCache cache;
  const SkinId id = SkinId::FromUtf8("pack.png");
  // Insert refuses a second image under an id already present, leaving the white one in place.
  ASSERT_TRUE(cache.Insert(id, Solid(1, 1, 0xFFFFFFFFu)));
  EXPECT_FALSE(cache.Insert(id, Solid(1, 1, 0xFF000000u)));
  // After the insert and one acquire, the entry survives two releases and goes on the third.
  ASSERT_TRUE(cache.Acquire(id));
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(cache.Release(id));
    EXPECT_TRUE(cache.Contains(id)) << "after release " << i + 1;
  }
  EXPECT_TRUE(cache.Release(id));
  EXPECT_FALSE(cache.Contains(id));
}

TEST_F(ImageCacheFiles, EmptyMissingAndUndecodableIdsGiveNothing) {
  ImageCache cache;
  std::ofstream(dir_ / "junk.png") << "junk";
  // An empty id, a missing file, a file that is not an image and a directory all make Acquire
  // return null, and none leaves an entry behind.
  EXPECT_FALSE(cache.Acquire(SkinId()));
  EXPECT_FALSE(cache.Acquire(SkinId::FromUtf8((dir_ / "absent.png").string())));
  EXPECT_FALSE(cache.Acquire(SkinId::FromUtf8((dir_ / "junk.png").string())));
  EXPECT_FALSE(cache.Acquire(SkinId::FromUtf8(dir_.string())));  // a directory
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(ImageCacheFiles, ProcessWideCacheIsCreatedOnUseAndDestroyedWhole) {
  const SkinId id = GreenId();
  // AcquireImage and ReleaseImage work on ImageCache::Instance(); DestroyInstance drops every
  // entry, so the instance fetched afterwards no longer holds the id and releasing it fails.
  ASSERT_TRUE(AcquireImage(id));
  EXPECT_EQ(ImageCache::Instance().CountOf(id), 1);
  ImageCache::DestroyInstance();
  EXPECT_FALSE(ImageCache::Instance().Contains(id));
  EXPECT_FALSE(ReleaseImage(id));
}

}  // namespace
}  // namespace vantor
