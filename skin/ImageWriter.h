// Writing pictures as JPEG or PNG files (snapshots). A file is written whole
// or not at all: the picture is encoded in memory, written to a temporary
// file beside the target and renamed over it.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// A picture in memory: 8-bit R, G, B (and A when hasAlpha, not
// premultiplied) per pixel, rows `stride` bytes apart.
struct PixelView {
  const uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  bool hasAlpha = false;
};

// The JPEG encoder's quality when none is asked for.
inline constexpr int32_t kDefaultJpegQuality = 75;

// JPEG drops the alpha channel. False, with no file left behind, on any
// failure (empty or inconsistent picture, encoder error, unwritable path).
bool WriteJpegFile(const std::string& path, const PixelView& picture,
                   int32_t quality = kDefaultJpegQuality);
bool WritePngFile(const std::string& path, const PixelView& picture);
// Picks the encoder from the file name's extension, without regard to case
// ("jpg", "jpeg", "jpe", "jfif" or "png"); false for any other.
bool WriteImageFile(const std::string& path, const PixelView& picture);

}  // namespace vantor
