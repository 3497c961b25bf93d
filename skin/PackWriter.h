// PackWriter: builds the bytes of a resource pack (KTUDE.PACK) from text
// and image entries, in the order they were added. Used by the pack tool
// and by tests that need pack fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class PackWriter {
 public:
  struct Entry {
    std::string name;  // 8-bit name, written NUL-terminated in 260 bytes
    std::vector<uint8_t> data;
  };

  void AddText(std::string name, std::string_view text);
  void AddText(std::string name, std::span<const uint8_t> bytes);
  void AddImage(std::string name, std::span<const uint8_t> bytes);

  const std::vector<Entry>& texts() const { return texts_; }
  const std::vector<Entry>& images() const { return images_; }

  // The pack's bytes. Fails, with the reason in `error`, when there are no
  // text entries or no image entries, when a name is 260 bytes or longer or
  // holds a NUL, or when an entry is too large for the format's signed
  // 32-bit length field.
  bool Build(std::vector<uint8_t>& out, std::string& error) const;
  // Builds and writes the pack to `path` through a temporary file in the same
  // directory, so an existing pack is replaced whole or left untouched.
  bool WriteFile(const std::filesystem::path& path, std::string& error) const;

 private:
  std::vector<Entry> texts_;
  std::vector<Entry> images_;
};

}  // namespace vantor
