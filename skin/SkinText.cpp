/*
 * Lays out and paints a TextSpec with Pango on a Cairo context. DrawSkinText expands the escapes,
 * repairs the UTF-8, gets a font through FontFor and builds a layout with MakeLayout. Word-broken
 * text is wrapped and placed by moving the rectangle's top; other text stays one line and is
 * offset by hand, or ellipsized by Pango. The result is clipped to the rectangle. FontFor reuses
 * the spec's cachedFont until the face, point size, style bits or dpi differ, then calls
 * CreateSkinFont, whose SkinFont frees its description and attribute list on destruction.
 */
#include "skin/SkinText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "skin/Utf.h"

namespace vantor {

namespace {

// The em size used for a font of height 0 (the windowing system's "default
// height").
constexpr int kDefaultPixelSize = 12;
// Longest face name the font system takes; longer names are cut.
constexpr size_t kMaxFaceChars = 31;

// Only these format bits shape the font, so changing alignment or wrapping bits never remakes the
// cached font.
constexpr uint32_t kStyleFlags =
    textformat::kBold | textformat::kItalic | textformat::kUnderline | textformat::kStrikeout;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // expanded again.
    at += to.size();
  }
}

// The first `limit` characters (code points) of valid UTF-8 text.
std::string CutCharacters(const std::string& text, size_t limit) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte not of the form 10xxxxxx starts a code point, and chars only grows on such bytes. For
    // example, "héllo" with limit 2 counts h and the lead byte of é, then returns "hé" when it
    // reaches the l.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == limit) {
      return text.substr(0, i);
    }
  }
  // The text has at most `limit` code points, so it is kept whole.
  return text;
}

struct LayoutUnref {
  // The layout's reference is dropped when the LayoutPtr goes out of scope, including on early
  // returns in DrawSkinText.
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutUnref>;

LayoutPtr MakeLayout(cairo_t* cr, const SkinFont& font) {
  LayoutPtr layout(pango_cairo_create_layout(cr));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options);
  cairo_font_options_destroy(options);
  // The layout is told that its context changed so that it picks up the gray anti-aliasing set
  // just before.
  pango_layout_context_changed(layout.get());
  pango_layout_set_font_description(layout.get(), font.description);
  pango_layout_set_attributes(layout.get(), font.attributes);
  return layout;
}

// The text's font, made again when its face, size, style or dpi changed.
const SkinFont* FontFor(const TextSpec& spec, cairo_t* cr, int32_t dpi) {
  const uint32_t style = spec.format & kStyleFlags;
  const SkinFont* cached = spec.cachedFont.get();
  // All four inputs must match, so drawing the same spec at another dpi remakes the font.
  if (cached && cached->sourceFace == spec.fontFace && cached->sourcePointSize == spec.pointSize &&
      cached->sourceStyle == style && cached->sourceDpi == dpi) {
    return cached;
  }
  // The old font is released here. A null result (no context) leaves the cache empty and is
  // returned to the caller.
  spec.cachedFont =
      CreateSkinFont((style & textformat::kBold) != 0, spec.fontFace, cr, spec.pointSize,
                     (style & textformat::kItalic) != 0, (style & textformat::kUnderline) != 0,
                     (style & textformat::kStrikeout) != 0, dpi);
  return spec.cachedFont.get();
}

}  // namespace

SkinFont::~SkinFont() {
  if (description) {
    pango_font_description_free(description);
  }
  if (attributes) {
    pango_attr_list_unref(attributes);
  }
}

std::shared_ptr<SkinFont> CreateSkinFont(bool bold, const std::string& face, cairo_t* context,
                                         int32_t pointSize, bool italic, bool underline,
                                         bool strikeout, int32_t dpi) {
  if (!context) {
    return nullptr;
  }
  auto font = std::make_shared<SkinFont>();
  // Integer division truncates toward zero, as the windowing system's
  // height formula does.
  font->height = static_cast<int32_t>(int64_t{pointSize} * dpi / -72);
  font->weight = bold ? 700 : 400;
  font->italic = italic;
  font->underline = underline;
  font->strikeout = strikeout;
  // face is what Pango gets, while sourceFace keeps the unmodified input that FontFor compares
  // against spec.fontFace.
  font->face = CutCharacters(SanitizeUtf8(face), kMaxFaceChars);
  font->sourceFace = face;
  font->sourcePointSize = pointSize;
  // The same four bits as kStyleFlags, so FontFor's comparison sees an unchanged style as equal.
  font->sourceStyle = (bold ? textformat::kBold : 0) | (italic ? textformat::kItalic : 0) |
                      (underline ? textformat::kUnderline : 0) |
                      (strikeout ? textformat::kStrikeout : 0);
  font->sourceDpi = dpi;

  font->description = pango_font_description_new();
  // An empty face sets no family, leaving Pango's default.
  if (!font->face.empty()) {
    pango_font_description_set_family(font->description, font->face.c_str());
  }
  pango_font_description_set_weight(font->description, static_cast<PangoWeight>(font->weight));
  pango_font_description_set_style(font->description,
                                   italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A negative height is the em size; a positive one (from a negative point
  // size) is treated the same way.
  const int64_t pixels = font->height == 0 ? kDefaultPixelSize : std::llabs(font->height);
  pango_font_description_set_absolute_size(font->description,
                                           static_cast<double>(pixels) * PANGO_SCALE);
  font->attributes = pango_attr_list_new();
  if (underline) {
    pango_attr_list_insert(font->attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  if (strikeout) {
    pango_attr_list_insert(font->attributes, pango_attr_strikethrough_new(TRUE));
  }
  return font;
}

std::string ExpandSkinTextEscapes(const std::string& text, bool wordBreak) {
  std::string out = text;
  // "\r" is handled before "\n" so the two pairs cannot interfere. For example, "a\r\nb" becomes
  // "a\nb" (a line feed) when word-breaking.
  ReplaceAll(out, "\\r", wordBreak ? "" : "\r");
  ReplaceAll(out, "\\n", "\n");
  ReplaceAll(out, "/n", "\n");
  return out;
}

bool DrawSkinText(int32_t ownerWidth, int32_t ownerHeight, const TextSpec& spec, cairo_t* context,
                  int32_t dpi) {
  if (!context) {
    return false;
  }
  if (spec.text.empty()) {
    // Empty text succeeds without building a font or a layout.
    return true;
  }
  const uint32_t format = spec.format;
  const bool wordBreak = (format & textformat::kWordBreak) != 0;
  const std::string text = SanitizeUtf8(ExpandSkinTextEscapes(spec.text, wordBreak));
  const SkinFont* font = FontFor(spec, context, dpi);
  if (!font) {
    return false;
  }
  LayoutPtr layout = MakeLayout(context, *font);
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));

  // The text lives in (x, y) .. (owner width, owner height).
  const int x = spec.rect.x;
  int top = spec.rect.y;
  // The box's width may be zero or negative when x is at or past the owner's width, so Pango
  // widths are clamped to at least 1 pixel.
  const int boxWidth = ownerWidth - x;
  const bool center = (format & textformat::kCenter) != 0;
  // kCenter wins over kRight, and kVCenter wins over kBottom.
  const bool right = !center && (format & textformat::kRight) != 0;
  const bool vcenter = (format & textformat::kVCenter) != 0;
  const bool bottom = !vcenter && (format & textformat::kBottom) != 0;
  const PangoAlignment alignment =
      center ? PANGO_ALIGN_CENTER : (right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
  int drawX = x;
  int drawY = top;
  PangoRectangle ink, logical;

  if (wordBreak) {
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout.get(), std::max(boxWidth, 1) * PANGO_SCALE);
    pango_layout_set_alignment(layout.get(), alignment);
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    const int measuredBottom = top + logical.height;
    // Word-broken text is placed by moving the rectangle's top.
    if (vcenter) {
      // Example: top 10, text height 20, owner height 100 gives a measured bottom of 30, so
      // centring moves top to 45 and bottom-aligning moves it to 80. The clip rectangle follows
      // the moved top.
      top += (ownerHeight - measuredBottom) / 2;
    } else if (bottom) {
      top += ownerHeight - measuredBottom;
    }
    drawY = top;
  } else {
    // One line: a line feed is drawn as part of it.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    const bool ellipsis = (format & textformat::kWordEllipsis) != 0;
    // With an ellipsis, Pango aligns within the width it is given. Without one, no width is set
    // and the offsets below do the alignment.
    if (ellipsis) {
      pango_layout_set_width(layout.get(), std::max(boxWidth, 1) * PANGO_SCALE);
      pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
      pango_layout_set_alignment(layout.get(), alignment);
    }
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    if (!ellipsis) {
      if (center) {
        // Example: x 0, owner width 100, logical width 40 and logical.x 0 draw at 30. The logical
        // x offset is subtracted so the ink lands where it is measured.
        drawX = x + (boxWidth - logical.width) / 2 - logical.x;
      } else if (right) {
        drawX = ownerWidth - logical.width - logical.x;
      }
    }
    if (vcenter) {
      // top is not moved here, so the clip still starts at spec.rect.y while the line is centred
      // in the space from top to the owner's bottom.
      drawY = top + (ownerHeight - top - logical.height) / 2;
    } else if (bottom) {
      drawY = ownerHeight - logical.height;
    }
  }

  // The check uses top after any word-break move. An empty rectangle means nothing is drawn, which
  // still counts as success.
  if (boxWidth <= 0 || ownerHeight <= top) {
    return true;  // the rectangle is empty: nothing shows
  }
  // Save and restore keep the clip and the source colour off the caller's context.
  cairo_save(context);
  // Clipped to the drawing rectangle.
  cairo_rectangle(context, x, top, boxWidth, ownerHeight - top);
  cairo_clip(context);
  cairo_set_source_rgb(context, ColorR(spec.color) / 255.0, ColorG(spec.color) / 255.0,
                       ColorB(spec.color) / 255.0);
  cairo_move_to(context, drawX, drawY);
  pango_cairo_show_layout(context, layout.get());
  cairo_restore(context);
  return true;
}

}  // namespace vantor
