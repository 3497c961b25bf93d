// Plain records shared by the skin parser, the drawing layer and the
// controls: rectangles, colours, and the parsed image and text elements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "skin/SkinId.h"

namespace vantor {

// A w or h of this value means the parent's whole extent (an sw or sh: the
// whole image).
inline constexpr int32_t kFullExtent = 65536;

struct SkinRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

// Skin colours are ARGB: A in bits 24-31, R 16-23, G 8-15, B 0-7.
using SkinColor = uint32_t;
inline constexpr SkinColor kOpaqueWhite = 0xFFFFFFFFu;

inline constexpr uint8_t ColorA(SkinColor c) {
  return static_cast<uint8_t>(c >> 24);
}
inline constexpr uint8_t ColorR(SkinColor c) {
  return static_cast<uint8_t>(c >> 16);
}
inline constexpr uint8_t ColorG(SkinColor c) {
  return static_cast<uint8_t>(c >> 8);
}
inline constexpr uint8_t ColorB(SkinColor c) {
  return static_cast<uint8_t>(c);
}
inline constexpr SkinColor MakeColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (SkinColor{a} << 24) | (SkinColor{r} << 16) | (SkinColor{g} << 8) | SkinColor{b};
}
// The 0x00BBGGRR form some records keep (the dialog background colour):
// alpha dropped, red in the low byte.
inline constexpr uint32_t ToWindowsColor(SkinColor c) {
  return uint32_t{ColorR(c)} | (uint32_t{ColorG(c)} << 8) | (uint32_t{ColorB(c)} << 16);
}
inline constexpr SkinColor FromWindowsColor(uint32_t bgr) {
  return MakeColor(0xFF, static_cast<uint8_t>(bgr), static_cast<uint8_t>(bgr >> 8),
                   static_cast<uint8_t>(bgr >> 16));
}

// Anchor flags of a placement ("geobase").
namespace anchor {
inline constexpr uint32_t kLeft = 0x1;
inline constexpr uint32_t kCenter = 0x2;
inline constexpr uint32_t kRight = 0x4;
inline constexpr uint32_t kNoHorizontal = 0x8;
inline constexpr uint32_t kTop = 0x10;
inline constexpr uint32_t kMiddle = 0x20;
inline constexpr uint32_t kBottom = 0x40;
inline constexpr uint32_t kNoVertical = 0x80;
inline constexpr uint32_t kPercent = 0x8000;
inline constexpr uint32_t kWidthRatio = 0x10000;
inline constexpr uint32_t kHeightRatio = 0x20000;
inline constexpr uint32_t kLeftTop = kLeft | kTop;
}  // namespace anchor

// Text format flags ("format").
namespace textformat {
inline constexpr uint32_t kWordBreak = 0x1;
inline constexpr uint32_t kWordEllipsis = 0x2;
inline constexpr uint32_t kLeft = 0x4;
inline constexpr uint32_t kCenter = 0x8;
inline constexpr uint32_t kRight = 0x10;
inline constexpr uint32_t kTop = 0x20;
inline constexpr uint32_t kVCenter = 0x40;
inline constexpr uint32_t kBottom = 0x80;
inline constexpr uint32_t kBold = 0x100;
inline constexpr uint32_t kItalic = 0x200;
inline constexpr uint32_t kUnderline = 0x400;
inline constexpr uint32_t kStrikeout = 0x800;
}  // namespace textformat

enum DrawMode : int32_t {
  kDrawStretch = 0,
  kDrawPattern = 1,
  kDrawButtonFace = 2,
  kDrawNothing = 3,
};

// One parsed image element: a dialog background, a control background, a
// state or part image, the picture of an image control.
struct ImageSpec {
  SkinId imageId;  // empty: no image (the layer is filled with the tint)
  SkinColor tint = kOpaqueWhite;
  bool transparent = false;
  SkinColor transparentColor = 0;
  int32_t drawMode = kDrawStretch;
  SkinRect dest{0, 0, kFullExtent, kFullExtent};
  SkinRect source{0, 0, kFullExtent, kFullExtent};
  uint32_t anchor = anchor::kLeftTop;
};

// The drawing layer's cached font; opaque here so that the records need no
// toolkit headers.
struct SkinFont;

// One parsed text element.
struct TextSpec {
  std::string text;      // UTF-8
  std::string fontFace;  // UTF-8
  int32_t pointSize = -1;
  SkinColor color = kOpaqueWhite;
  uint32_t format = 0;
  SkinRect rect{0, 0, kFullExtent, kFullExtent};
  // Made when the text is first drawn and kept until its style changes.
  mutable std::shared_ptr<SkinFont> cachedFont;
};

}  // namespace vantor
