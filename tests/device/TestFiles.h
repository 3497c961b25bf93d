// Temporary directories and whole-file helpers for the device tests.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vantor::testing {

// Creates a uniquely named directory under the system temp path on construction and deletes it
// with all its contents on destruction; copying is deleted so only one object ever removes the
// directory.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantor-device-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the real directory name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
      ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A settings file image: two 32-byte text fields and little-endian values.
inline std::vector<uint8_t> SettingsImage(const std::string& header, const std::string& model,
                                          const std::vector<int32_t>& values) {
  // Both 32-byte text fields start zero-filled, so longer strings are cut at 32 bytes and shorter
  // ones end in zeros.
  std::vector<uint8_t> out(64, 0);
  for (size_t i = 0; i < header.size() && i < 32; ++i)
    out[i] = static_cast<uint8_t>(header[i]);
  for (size_t i = 0; i < model.size() && i < 32; ++i)
    out[32 + i] = static_cast<uint8_t>(model[i]);
  for (int32_t v : values) {
    // Each value is appended as 4 bytes, lowest first: 258 gives 02 01 00 00 and -1 gives FF FF FF
    // FF, so the image is 64 + 4 × values.size() bytes.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<uint8_t>(u >> shift));
  }
  return out;
}

}  // namespace vantor::testing
