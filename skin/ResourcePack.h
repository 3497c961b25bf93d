// ResourcePack: the skin pack file (KTUDE.PACK) loaded whole into memory.
//
// Layout (little-endian): "KTUDE", 11 reserved bytes, text count (int32),
// image count (int32), then 264-byte entry headers (260-byte NUL-terminated
// name, int32 length) for every text entry and then every image entry,
// then the text data and the image data back to back in header order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "skin/SkinId.h"

namespace vantor {

inline constexpr char kPackFileName[] = "KTUDE.PACK";
inline constexpr char kPackMagic[] = "KTUDE";  // the first 5 bytes, no NUL
inline constexpr size_t kPackHeaderSize = 24;
inline constexpr size_t kPackEntryHeaderSize = 264;
inline constexpr size_t kPackNameFieldSize = 260;

class ResourcePack {
 public:
  struct ImageEntry {
    SkinId id;  // the entry name, converted from UTF-8, unchanged otherwise
    int32_t length = 0;
    const uint8_t* data = nullptr;
  };

  ResourcePack() = default;
  ResourcePack(const ResourcePack&) = delete;
  ResourcePack& operator=(const ResourcePack&) = delete;

  // Reads KTUDE.PACK from the directory of the running executable.
  bool Load();
  // Reads a pack file at `path`.
  bool LoadFile(const std::filesystem::path& path);
  // Reads a pack held in memory. Every load checks the whole file first: the
  // magic, both counts positive, no negative length, a NUL in every name
  // field and the exact size. A failed load leaves the pack as it was and
  // error() says why.
  bool LoadMemory(std::span<const uint8_t> bytes);

  // The NUL-terminated data of the first text entry with exactly this name,
  // or nullptr. Valid while the pack lives.
  const char* FindTextEntry(const char* name) const;
  std::optional<ImageEntry> GetImageEntry(int32_t position) const;
  int32_t ImageCount() const { return static_cast<int32_t>(images_.size()); }

  // Entry names in file order (for listing and extraction tools).
  struct TextEntry {
    std::string name;
    std::vector<char> data;  // length + 1 bytes, the last one NUL
  };
  const std::vector<TextEntry>& TextEntries() const { return texts_; }

  // An image entry as stored: the raw 8-bit name, its id, the bytes.
  struct StoredImage {
    std::string name;
    SkinId id;
    std::vector<uint8_t> data;
  };
  const std::vector<StoredImage>& ImageEntries() const { return images_; }

  // Every entry header of the file, zero-length entries included.
  struct EntryHeader {
    std::string name;
    int32_t length = 0;
  };
  const std::vector<EntryHeader>& TextHeaders() const { return textHeaders_; }
  const std::vector<EntryHeader>& ImageHeaders() const { return imageHeaders_; }

  // Why the last load failed, for tools; empty after a successful load.
  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string why);

  std::vector<EntryHeader> textHeaders_;
  std::vector<EntryHeader> imageHeaders_;
  std::vector<TextEntry> texts_;
  std::vector<StoredImage> images_;
  std::string error_;
};

}  // namespace vantor
