/*
 * Loads a pack in two phases. LoadFile checks the header against the file's size before reading
 * the file whole. LoadMemory then checks the header again, parses every entry header, and requires
 * headers plus data to add up to exactly the input's size before copying any entry out. Results
 * are built in locals and moved into the members only at the end, so a failed load keeps the
 * previous contents. Zero-length entries stay in the header lists but are left out of the text and
 * image lists.
 */
#include "skin/ResourcePack.h"

#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "skin/AppConfig.h"

namespace vantor {
namespace {

// Reads little-endian, the reverse of PackWriter's PutInt32; 08 01 00 00 gives 264. Values of 2^31
// and above come out negative, and callers reject those.
int32_t ReadInt32(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

struct Counts {
  int32_t texts = 0;
  int32_t images = 0;
};

// Checks the 24-byte header against a file of `fileSize` bytes: the magic,
// both counts positive, and room in the file for every entry header. Returns
// the reason for rejecting it, or an empty string. Nothing is allocated
// before this passes, so a forged count cannot make the loader reserve
// gigabytes for a small file.
std::string CheckHeader(std::span<const uint8_t> bytes, uint64_t fileSize, Counts& counts) {
  if (bytes.size() < kPackHeaderSize)
    return "file shorter than the 24-byte header";
  if (std::memcmp(bytes.data(), kPackMagic, 5) != 0)
    return "magic is not \"KTUDE\"";
  counts.texts = ReadInt32(bytes.data() + 16);
  counts.images = ReadInt32(bytes.data() + 20);
  if (counts.texts <= 0)
    return "text count " + std::to_string(counts.texts) + " is not positive";
  if (counts.images <= 0)
    return "image count " + std::to_string(counts.images) + " is not positive";
  // Counted in 64 bits; one text and one image need 24 + 528 = 552 bytes. Passing this check keeps
  // LoadMemory's reads of the entry headers inside the input.
  const uint64_t headers =
      kPackHeaderSize + kPackEntryHeaderSize * (static_cast<uint64_t>(counts.texts) +
                                                static_cast<uint64_t>(counts.images));
  if (headers > fileSize)
    return "entry headers (" + std::to_string(counts.texts) + " text, " +
           std::to_string(counts.images) + " image) do not fit a file of " +
           std::to_string(fileSize) + " bytes";
  return {};
}

}  // namespace

// Sets only error_ and returns false, so a caller can write `return Fail(...)` and keep its
// entries untouched.
bool ResourcePack::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

bool ResourcePack::Load() {
  const std::string dir = ExecutableDirectory();
  if (dir.empty())
    return Fail("cannot resolve the executable's directory");
  return LoadFile(std::filesystem::path(dir) / kPackFileName);
}

bool ResourcePack::LoadFile(const std::filesystem::path& path) {
  std::error_code ec;
  // Only regular files: a directory or a pipe has no size to check against.
  if (!std::filesystem::is_regular_file(path, ec))
    return Fail("cannot open " + path.string() + ": not a regular file");
  const uint64_t size = std::filesystem::file_size(path, ec);
  if (ec)
    return Fail("cannot read the size of " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return Fail("cannot open " + path.string());

  // Validate the header before reading the whole file into memory.
  uint8_t head[kPackHeaderSize] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  Counts counts;
  // For a file shorter than 24 bytes, gcount is smaller, so the span covers only what was read and
  // CheckHeader reports the file as too short.
  std::string why = CheckHeader(std::span(head, static_cast<size_t>(in.gcount())), size, counts);
  if (!why.empty())
    return Fail(std::move(why));

  // The whole-file buffer is allocated only after the header passed. Its first 24 bytes come from
  // `head` instead of being read again.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::memcpy(bytes.data(), head, sizeof head);
  in.read(reinterpret_cast<char*>(bytes.data() + sizeof head),
          static_cast<std::streamsize>(size - sizeof head));
  // Also catches a file that shrank between the size query and the read.
  if (static_cast<uint64_t>(in.gcount()) != size - sizeof head)
    return Fail("short read from " + path.string());
  // LoadMemory checks the header again on the full buffer and does the complete validation.
  return LoadMemory(bytes);
}

bool ResourcePack::LoadMemory(std::span<const uint8_t> bytes) {
  Counts counts;
  std::string why = CheckHeader(bytes, bytes.size(), counts);
  if (!why.empty())
    return Fail(std::move(why));

  // Entry headers: the counts are known to fit the input, so reserving for
  // them is bounded by the input's size.
  std::vector<EntryHeader> textHeaders, imageHeaders;
  textHeaders.reserve(static_cast<size_t>(counts.texts));
  imageHeaders.reserve(static_cast<size_t>(counts.images));
  const uint64_t total = static_cast<uint64_t>(counts.texts) + static_cast<uint64_t>(counts.images);
  uint64_t dataSize = 0;  // at most 2^32 entries of < 2^31 bytes: fits
  size_t pos = kPackHeaderSize;
  // A single pass covers the text headers and then the image headers, with pos advancing 264 bytes
  // each time. `index` restarts at 0 for images, so a message names the entry's position within
  // its kind.
  for (uint64_t i = 0; i < total; ++i, pos += kPackEntryHeaderSize) {
    const bool isText = i < static_cast<uint64_t>(counts.texts);
    const uint64_t index = isText ? i : i - static_cast<uint64_t>(counts.texts);
    const char* kind = isText ? "text" : "image";
    const uint8_t* field = bytes.data() + pos;
    // The search is bounded to the 260-byte field, and the name is the bytes before its first NUL.
    const void* nul = std::memchr(field, 0, kPackNameFieldSize);
    if (!nul)
      return Fail(std::string(kind) + " entry " + std::to_string(index) +
                  ": name field has no NUL");
    EntryHeader header;
    header.name.assign(reinterpret_cast<const char*>(field),
                       static_cast<const uint8_t*>(nul) - field);
    header.length = ReadInt32(field + kPackNameFieldSize);
    if (header.length < 0)
      return Fail(std::string(kind) + " entry " + std::to_string(index) + " \"" + header.name +
                  "\": negative length " + std::to_string(header.length));
    dataSize += static_cast<uint64_t>(header.length);
    (isText ? textHeaders : imageHeaders).push_back(std::move(header));
  }

  // After the loop pos is the end of the headers. Exact equality rejects both truncated files and
  // files with trailing bytes; for example 552 + 110 = 662.
  const uint64_t expected = pos + dataSize;
  if (expected != bytes.size())
    return Fail("file is " + std::to_string(bytes.size()) + " bytes, headers describe " +
                std::to_string(expected));

  // The size matches exactly, so every entry's data lies inside the input.
  std::vector<TextEntry> texts;
  std::vector<StoredImage> images;
  for (const EntryHeader& h : textHeaders) {
    const auto length = static_cast<size_t>(h.length);
    if (length > 0) {
      TextEntry entry;
      entry.name = h.name;
      entry.data.assign(bytes.data() + pos, bytes.data() + pos + length);
      // The appended NUL lets FindTextEntry return a C string; the data may hold NULs of its own
      // before it.
      entry.data.push_back('\0');
      texts.push_back(std::move(entry));
    }
    pos += length;
  }
  for (const EntryHeader& h : imageHeaders) {
    const auto length = static_cast<size_t>(h.length);
    if (length > 0) {
      StoredImage image;
      image.name = h.name;
      image.id = SkinId::FromUtf8(h.name);
      image.data.assign(bytes.data() + pos, bytes.data() + pos + length);
      images.push_back(std::move(image));
    }
    pos += length;
  }

  // Commit point: the members change only once every check has passed.
  textHeaders_ = std::move(textHeaders);
  imageHeaders_ = std::move(imageHeaders);
  texts_ = std::move(texts);
  images_ = std::move(images);
  error_.clear();
  return true;
}

// Linear search by exact name, where the first match wins among duplicates. Zero-length entries
// are not in texts_, so their names give nullptr, as does a null name.
const char* ResourcePack::FindTextEntry(const char* name) const {
  if (!name)
    return nullptr;
  for (const TextEntry& entry : texts_) {
    if (entry.name == name)
      return entry.data.data();
  }
  return nullptr;
}

// `position` indexes images_, which leaves out zero-length entries, so it can differ from the
// entry's place in ImageHeaders(). The data pointer refers to the pack's storage, which a later
// successful load replaces.
std::optional<ResourcePack::ImageEntry> ResourcePack::GetImageEntry(int32_t position) const {
  if (position < 0 || static_cast<size_t>(position) >= images_.size())
    return std::nullopt;
  const StoredImage& image = images_[static_cast<size_t>(position)];
  return ImageEntry{image.id, static_cast<int32_t>(image.data.size()), image.data.data()};
}

}  // namespace vantor
