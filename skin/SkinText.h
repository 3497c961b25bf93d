// Skin text: the font of a TextSpec and the painter that lays a TextSpec out
// in its owner's client area, with Pango on a Cairo context.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <memory>
#include <string>

#include "skin/SkinTypes.h"

namespace vantor {

// Dots per inch the skins are designed for.
inline constexpr int32_t kSkinDpi = 96;

// A font made for skin text. Kept in a TextSpec (its cachedFont) until the
// spec's style changes.
struct SkinFont {
  SkinFont() = default;
  SkinFont(const SkinFont&) = delete;
  SkinFont& operator=(const SkinFont&) = delete;
  ~SkinFont();

  // Character height in the windowing convention: negative, the em size in
  // pixels (point size x dpi / -72, truncated toward zero).
  int32_t height = 0;
  int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::string face;                             // at most 31 characters
  PangoFontDescription* description = nullptr;  // owned
  // Underline and strikeout, which Pango keeps as layout attributes.
  PangoAttrList* attributes = nullptr;  // owned

  // What the font was made from, to notice a change of style.
  std::string sourceFace;
  int32_t sourcePointSize = 0;
  uint32_t sourceStyle = 0;  // bold, italic, underline, strikeout flags
  int32_t sourceDpi = 0;
};

// Makes a font: em size point size x dpi / 72 pixels, weight 700 when bold
// else 400, anti-aliased. Null without a context.
std::shared_ptr<SkinFont> CreateSkinFont(bool bold, const std::string& face, cairo_t* context,
                                         int32_t pointSize, bool italic, bool underline,
                                         bool strikeout, int32_t dpi = kSkinDpi);

// Draws the TextSpec's text from (spec.rect.x, spec.rect.y) to the owner's right
// and bottom edges, following its format flags; the colour's alpha is
// dropped. False without a context or when no font can be made; true
// otherwise, also for an empty text.
bool DrawSkinText(int32_t ownerWidth, int32_t ownerHeight, const TextSpec& spec, cairo_t* context,
                  int32_t dpi = kSkinDpi);

// The text as drawn: a backslash-r pair removed (word-broken text) or made a
// carriage return, backslash-n and "/n" made line feeds.
std::string ExpandSkinTextEscapes(const std::string& text, bool wordBreak);

}  // namespace vantor
