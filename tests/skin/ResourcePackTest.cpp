/*
 * Tests ResourcePack against bytes produced by PackWriter. As the helpers show, a pack starts with
 * a 24-byte header holding a magic at byte 0 and little-endian int32 text and image counts at
 * offsets 16 and 20. One 264-byte header per entry follows, texts first, each a 260-byte
 * NUL-terminated name and a 4-byte length, and then the data. Good packs are built and then
 * damaged one field at a time, truncated at every length, or written to disk. Each load is checked
 * either for the entries it keeps or for the check named in its error.
 */
#include "skin/ResourcePack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "skin/PackWriter.h"

namespace vantor {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// Build reports failure through error. Whatever out holds is still returned, so the caller then
// fails on its own assertions.
std::vector<uint8_t> Build(const PackWriter& writer) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(writer.Build(out, error)) << error;
  return out;
}

// Two texts of 4 bytes and one image of 3 bytes: 24 + 3 * 264 + 11 bytes.
std::vector<uint8_t> SmallPack() {
  PackWriter w;
  w.AddText("a", std::string_view("abcd"));
  w.AddText("b", std::string_view("efgh"));
  w.AddImage("main\\bg.png", Bytes("PNG"));
  return Build(w);
}

// Overwrites four existing bytes at offset, lowest byte first; the vector must already reach
// offset + 4.
void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr size_t kFirstHeader = 24;
// Offset of the length field of entry number entry, counting text and image headers together:
// entry 1 is at 24 + 264 + 260 = 548.
constexpr size_t LengthAt(size_t entry) {
  return kFirstHeader + entry * 264 + 260;
}

TEST(ResourcePack, LoadsEntriesInFileOrder) {
  PackWriter w;
  w.AddText("Application.xml", std::string_view("<root/>"));
  w.AddText("dup", std::string_view("first"));
  w.AddText("empty", std::string_view(""));
  w.AddText("dup", std::string_view("second"));
  w.AddImage("none", Bytes(""));
  w.AddImage("main\\bg.png", Bytes("\x89PNG"));
  w.AddImage("caf\xc3\xa9.png", Bytes("JPG!!"));
  ResourcePack pack;
  ASSERT_TRUE(pack.LoadMemory(Build(w))) << pack.error();

  EXPECT_STREQ(pack.FindTextEntry("Application.xml"), "<root/>");
  EXPECT_STREQ(pack.FindTextEntry("dup"), "first");  // the first of duplicates wins
  EXPECT_EQ(pack.FindTextEntry("empty"), nullptr);   // zero-length entries are not kept
  EXPECT_EQ(pack.FindTextEntry("application.xml"), nullptr);
  EXPECT_EQ(pack.FindTextEntry(nullptr), nullptr);
  // TextEntries drops the empty entry but keeps both 'dup' copies (3); TextHeaders keeps every
  // header read (4).
  EXPECT_EQ(pack.TextEntries().size(), 3u);
  EXPECT_EQ(pack.TextHeaders().size(), 4u);

  // The empty image 'none' is dropped like the empty text, leaving two images in file order, with
  // the name kept exactly as written, backslash included.
  ASSERT_EQ(pack.ImageCount(), 2);
  auto first = pack.GetImageEntry(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, SkinId(u"main\\bg.png"));
  ASSERT_EQ(first->length, 4);
  EXPECT_EQ(std::memcmp(first->data, "\x89PNG", 4), 0);
  auto second = pack.GetImageEntry(1);
  ASSERT_TRUE(second);
  // The UTF-8 name is decoded, so the id compares equal to the UTF-16 literal.
  EXPECT_EQ(second->id, SkinId(u"caf\u00e9.png"));
  EXPECT_EQ(second->length, 5);
  EXPECT_FALSE(pack.GetImageEntry(-1));
  EXPECT_FALSE(pack.GetImageEntry(2));
}

// A pack whose only image (or only text) entry is empty, with that entry's
// header removed and its count set to 0: exact in size, valid but for the
// count.
std::vector<uint8_t> ZeroCountPack(bool noImages) {
  PackWriter w;
  w.AddText("t", std::string_view(noImages ? "text" : ""));
  w.AddImage("i", Bytes(noImages ? "" : "img"));
  std::vector<uint8_t> bytes = Build(w);
  // Header to delete: the text header at 24, or the image header that follows the single text
  // header at 24 + 264.
  const auto header = static_cast<std::ptrdiff_t>(kFirstHeader + (noImages ? 264 : 0));
  bytes.erase(bytes.begin() + header, bytes.begin() + header + 264);
  // Offset 20 holds the image count and 16 the text count; after the erase the file size matches
  // the remaining headers and data.
  PutInt32(bytes, noImages ? 20 : 16, 0);
  return bytes;
}

TEST(ResourcePack, RejectsMalformedPacks) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;  // part of the error text, to be sure which check fired
  } cases[] = {
      {"bad magic", [](auto& b) { b[0] = 'k'; }, "magic"},
      {"zero images", [](auto& b) { b = ZeroCountPack(true); }, "image count 0"},
      {"zero texts", [](auto& b) { b = ZeroCountPack(false); }, "text count 0"},
      {"negative image count", [](auto& b) { PutInt32(b, 20, -1); }, "image count -1"},
      {"one byte longer", [](auto& b) { b.push_back(0); }, "headers describe"},
      {"one byte shorter", [](auto& b) { b.pop_back(); }, "headers describe"},
      {"text count beyond the file", [](auto& b) { PutInt32(b, 16, 0x7fffffff); }, "do not fit"},
      {"image count beyond the file", [](auto& b) { PutInt32(b, 20, 0x7fffffff); }, "do not fit"},
      // -4 + 12 keeps the sum of lengths, so only the sign check catches it.
      {"negative length",
       [](auto& b) { PutInt32(b, LengthAt(0), -4), PutInt32(b, LengthAt(1), 12); },
       "negative length"},
      {"name without NUL", [](auto& b) { std::memset(b.data() + kFirstHeader, 'x', 260); },
       "no NUL"},
  };
  // Each case starts from a fresh valid pack, so exactly one damage is in play, and a failed load
  // must leave no text entry behind.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = SmallPack();
    c.damage(bytes);
    ResourcePack pack;
    EXPECT_FALSE(pack.LoadMemory(bytes)) << c.name;
    EXPECT_NE(pack.error().find(c.reason), std::string::npos) << c.name << ": " << pack.error();
    EXPECT_EQ(pack.FindTextEntry("a"), nullptr) << c.name;
  }
}

TEST(ResourcePack, EveryTruncationIsRejected) {
  const std::vector<uint8_t> bytes = SmallPack();
  ResourcePack pack;
  ASSERT_TRUE(pack.LoadMemory(bytes));
  // n stops one short of the full size, so every strict prefix, the empty one included, must fail.
  for (size_t n = 0; n < bytes.size(); ++n) {
    ResourcePack cut;
    EXPECT_FALSE(cut.LoadMemory(std::span(bytes.data(), n))) << n;
  }
}

class PackFileTest : public ::testing::Test {
 protected:
  // The directory name joins the process id and the test name, so parallel runs and separate tests
  // do not share files; TearDown removes the whole tree.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vantor-pack-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PackFileTest, FileAndMemoryLoadAlike) {
  PackWriter w;
  w.AddText("Application.xml", std::string_view("<root/>"));
  w.AddImage("main\\bg.png", Bytes("PNG"));
  const auto path = dir_ / kPackFileName;
  std::string error;
  ASSERT_TRUE(w.WriteFile(path, error)) << error;
  // After a successful WriteFile no temporary file may remain beside the pack.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "KTUDE.PACK.tmp"));

  ResourcePack fromFile, fromMemory;
  ASSERT_TRUE(fromFile.LoadFile(path)) << fromFile.error();
  ASSERT_TRUE(fromMemory.LoadMemory(Build(w)));
  EXPECT_STREQ(fromFile.FindTextEntry("Application.xml"),
               fromMemory.FindTextEntry("Application.xml"));
  ASSERT_EQ(fromFile.ImageCount(), 1);
  EXPECT_EQ(fromFile.GetImageEntry(0)->id, fromMemory.GetImageEntry(0)->id);

  // A damaged file fails the same way as damaged bytes.
  std::ofstream(path, std::ios::app) << 'x';
  // The byte appended above breaks the size check; a missing file and a directory must fail as
  // well.
  EXPECT_FALSE(fromFile.LoadFile(path));
  EXPECT_FALSE(fromFile.LoadFile(dir_ / "missing.pack"));
  EXPECT_FALSE(fromFile.LoadFile(dir_));
}

// A name may use 259 bytes, leaving room for the terminating NUL in the 260-byte field. A pack
// needs at least one text and one image. error must be empty exactly when Build succeeds, and
// every accepted pack must load.
TEST(PackWriter, RefusesWhatThePackCannotHold) {
  struct Case {
    const char* name;
    std::function<void(PackWriter&)> fill;
    bool ok;
  } cases[] = {
      {"259-byte name",
       [](auto& w) {
         w.AddText(std::string(259, 'n'), std::string_view("x")), w.AddImage("i", Bytes("x"));
       },
       true},
      {"260-byte text name",
       [](auto& w) {
         w.AddText(std::string(260, 'n'), std::string_view("x")), w.AddImage("i", Bytes("x"));
       },
       false},
      {"260-byte image name",
       [](auto& w) {
         w.AddText("t", std::string_view("x")), w.AddImage(std::string(300, 'n'), Bytes("x"));
       },
       false},
      {"no text", [](auto& w) { w.AddImage("i", Bytes("x")); }, false},
      {"no image", [](auto& w) { w.AddText("t", std::string_view("x")); }, false},
  };
  for (const Case& c : cases) {
    PackWriter w;
    c.fill(w);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_EQ(w.Build(out, error), c.ok) << c.name;
    EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
    if (c.ok) {
      ResourcePack pack;
      EXPECT_TRUE(pack.LoadMemory(out)) << c.name;
    }
  }
}

}  // namespace
}  // namespace vantor
