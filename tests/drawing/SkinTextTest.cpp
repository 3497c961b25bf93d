/*
 * Checks the skin text layer by drawing into transparent Cairo surfaces and measuring where the
 * ink lands. Draw runs DrawSkinText on a fresh surface and passes the result to InkOf. InkOf
 * records the inked bounding box and, for each row, whether it has ink, its leftmost inked column
 * and its longest inked run. Each test compares these facts between two format flags rather than
 * against stored images. ExpandSkinTextEscapes and CreateSkinFont are also called directly, and
 * TextSpec::cachedFont is read back to check that style flags reach the Pango description and that
 * the cache is rebuilt only when the style changes.
 */
#include "skin/SkinText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingTestUtil.h"

namespace vantor {
namespace {

using test::Context;
using test::MakeSurface;
using test::Pixel;

// Uses a fixed face so measurements do not depend on the default font; the colour is opaque black
// with alpha in the top byte, the same layout the colour test below relies on.
TextSpec Text(std::string text, uint32_t format = 0, int32_t size = 12) {
  TextSpec spec;
  spec.text = std::move(text);
  spec.fontFace = "DejaVu Sans";
  spec.pointSize = size;
  spec.color = 0xFF000000u;
  spec.format = format;
  return spec;
}

// Where a drawing left ink on a transparent surface.
struct Ink {
  // Sentinels: the first inked pixel overwrites all four, and maxX stays -1 on a blank surface,
  // which is what any() tests.
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  std::vector<bool> rows;  // per row: any ink
  bool any() const { return maxX >= 0; }
  // Counts runs of consecutive inked rows: a row starts a band when it has ink and the row above
  // does not. Rows [no, yes, yes, no, yes] give 2, so two text lines with a gap between them count
  // as 2.
  int Bands() const {
    int bands = 0;
    for (size_t y = 0; y < rows.size(); ++y) {
      bands += rows[y] && (y == 0 || !rows[y - 1]);
    }
    return bands;
  }
  // Leftmost inked column of row y, or -1.
  std::vector<int> left;
  std::vector<int> runs;  // longest run of inked pixels per row
};

// A pixel counts as ink when its alpha byte exceeds 96, which ignores faint antialiased fringes.
// The run counter resets on every blank pixel, so a row shaped "xx.xxx" records 3.
Ink InkOf(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  Ink ink;
  ink.rows.assign(h, false);
  ink.left.assign(h, -1);
  ink.runs.assign(h, 0);
  for (int y = 0; y < h; ++y) {
    int run = 0;
    for (int x = 0; x < w; ++x) {
      if ((Pixel(s, x, y) >> 24) > 96) {
        ink.rows[y] = true;
        // Keeps only the first inked column met in the left-to-right scan.
        ink.left[y] = ink.left[y] < 0 ? x : ink.left[y];
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
        ink.runs[y] = std::max(ink.runs[y], ++run);
      } else {
        run = 0;
      }
    }
  }
  return ink;
}

// The surface and the owner passed to DrawSkinText have the same size, so alignment is measured
// against the whole surface.
Ink Draw(const TextSpec& spec, int w, int h) {
  const SurfaceRef s = MakeSurface(w, h);
  Context c(s.get());
  EXPECT_TRUE(DrawSkinText(w, h, spec, c.cr));
  return InkOf(s.get());
}

// Both the backslash form and the slash form "/n" become a newline whatever wordBreak says. A "\r"
// is dropped with word break but kept as a carriage return without it, so "\r\n" collapses to one
// newline.
TEST(SkinText, EscapesInTheSkinText) {
  struct Case {
    const char* text;
    bool wordBreak;
    const char* expected;
  } cases[] = {
      {"Line1\\nLine2", true, "Line1\nLine2"},
      {"Line1\\nLine2", false, "Line1\nLine2"},
      {"a/nb", false, "a\nb"},
      {"a\\rb", true, "ab"},
      {"a\\rb", false, "a\rb"},
      {"a\\r\\nb", true, "a\nb"},
      {"no escapes", false, "no escapes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandSkinTextEscapes(c.text, c.wordBreak), c.expected) << c.text;
  }
}

// The height is minus points times dpi over 72, truncated: 9 pt at 96 dpi gives -12, at 120 dpi
// -15, and 10 pt at 96 dpi is 13.33, so -13. A negative point size gives a positive height, and 0
// gives 0.
TEST(SkinText, FontHeightFollowsPointSizeAndDpi) {
  const SurfaceRef s = MakeSurface(1, 1);
  Context c(s.get());
  struct Case {
    int32_t points, dpi, height;
  } cases[] = {{9, 96, -12}, {9, 120, -15}, {10, 96, -13}, {-1, 96, 1}, {0, 96, 0}};
  for (const Case& k : cases) {
    const auto font =
        CreateSkinFont(false, "DejaVu Sans", c.cr, k.points, false, false, false, k.dpi);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height, k.height) << k.points << "pt at " << k.dpi;
  }
  const auto bold = CreateSkinFont(true, "DejaVu Sans", c.cr, 9, false, false, false);
  EXPECT_EQ(bold->weight, 700);
  EXPECT_EQ(pango_font_description_get_weight(bold->description), PANGO_WEIGHT_BOLD);
  // The description size is 12 scaled Pango units, the 96-dpi pixel height of 9 pt, not the 9
  // points.
  EXPECT_EQ(pango_font_description_get_size(bold->description), 12 * PANGO_SCALE);
  // A null Cairo context yields no font.
  EXPECT_FALSE(CreateSkinFont(false, "DejaVu Sans", nullptr, 9, false, false, false));
  // Face names longer than 31 characters are cut to 31.
  const auto longFace = CreateSkinFont(false, std::string(40, 'F'), c.cr, 9, false, false, false);
  EXPECT_EQ(longFace->face.size(), 31u);
}

// Without word break the escape still expands but the text is drawn as one line, so its ink is
// wider than the two-line version and less than two thirds as tall.
TEST(SkinText, BackslashNBreaksWordBrokenTextOnlyIntoTwoLines) {
  const Ink broken = Draw(Text("Line1\\nLine2", textformat::kWordBreak), 200, 80);
  EXPECT_EQ(broken.Bands(), 2);
  const Ink single = Draw(Text("Line1\\nLine2"), 200, 80);
  EXPECT_EQ(single.Bands(), 1);
  EXPECT_LT(single.maxY - single.minY, (broken.maxY - broken.minY) * 2 / 3);
  EXPECT_GT(single.maxX - single.minX, broken.maxX - broken.minX) << "both words on one line";
}

TEST(SkinText, ItalicAndUnderlineAreDrawn) {
  const Ink upright = Draw(Text("l"), 60, 40);
  const Ink styled = Draw(Text("l", textformat::kItalic | textformat::kUnderline), 60, 40);
  ASSERT_TRUE(upright.any() && styled.any());
  // An upright stem starts in the same column at top and bottom; an italic
  // one leans right.
  const int uprightLean = upright.left[upright.minY] - upright.left[upright.maxY];
  // The styled row just under the top and the upright glyph's bottom row minus one are compared,
  // because the underline pushes styled.maxY below the foot of the stem. A lean of at least 2
  // columns means italic.
  const int styledTop = styled.left[styled.minY + 1];
  const int styledBase = styled.left[upright.maxY - 1];
  EXPECT_LE(std::abs(uprightLean), 1);
  EXPECT_GE(styledTop - styledBase, 2);
  // The underline: ink below the upright glyph's lowest row.
  EXPECT_GT(styled.maxY, upright.maxY);
  // The same flags are drawn again into a spec kept here, so its cached font can be read back.
  TextSpec spec = Text("l", textformat::kItalic | textformat::kUnderline);
  Draw(spec, 60, 40);
  ASSERT_TRUE(spec.cachedFont);
  EXPECT_EQ(pango_font_description_get_style(spec.cachedFont->description), PANGO_STYLE_ITALIC);
  EXPECT_TRUE(spec.cachedFont->underline);
}

TEST(SkinText, StrikeoutCrossesTheGlyphs) {
  // A strike through "oo" joins the two letters in one long run.
  const Ink plain = Draw(Text("oo"), 60, 40);
  const Ink struck = Draw(Text("oo", textformat::kStrikeout), 60, 40);
  int plainRun = 0, struckRun = 0;
  for (int y = 0; y < 40; ++y) {
    plainRun = std::max(plainRun, plain.runs[y]);
    struckRun = std::max(struckRun, struck.runs[y]);
  }
  // The strike must bridge the gap between the two letters, making the longest run more than 4
  // pixels longer than without it.
  EXPECT_GT(struckRun, plainRun + 4);
}

TEST(SkinText, AlignmentWithinTheOwner) {
  constexpr int W = 200, H = 60;
  using namespace textformat;
  struct Case {
    uint32_t format;
    int centreX, centreY;  // expected ink centre; -1: not checked
  } cases[] = {
      {0, -1, -1},
      {kCenter, W / 2, -1},
      {kCenter | kRight, W / 2, -1},  // centre wins
      {kVCenter, -1, H / 2},
      {kWordBreak | kCenter | kVCenter, W / 2, H / 2},
  };
  // The ink centre is the midpoint of the bounding box: minX 86 and maxX 114 give 100. It must lie
  // within 3 pixels of W/2 horizontally and within 4 of H/2 vertically.
  for (const Case& c : cases) {
    const Ink ink = Draw(Text("Ham", c.format), W, H);
    ASSERT_TRUE(ink.any());
    if (c.centreX >= 0) {
      EXPECT_NEAR((ink.minX + ink.maxX) / 2, c.centreX, 3) << c.format;
    }
    if (c.centreY >= 0) {
      EXPECT_NEAR((ink.minY + ink.maxY) / 2, c.centreY, 4) << c.format;
    }
  }
  // Left alignment puts ink within 3 columns of the left edge, and right alignment within 4 of the
  // right.
  EXPECT_LE(Draw(Text("Ham"), W, H).minX, 3);
  EXPECT_GE(Draw(Text("Ham", kRight), W, H).maxX, W - 4);
  // Bottom aligned: the glyphs sit just above the bottom, whose last rows
  // hold the descent.
  for (uint32_t format : {kBottom, kBottom | kWordBreak}) {
    const Ink ink = Draw(Text("Ham", format), W, H);
    EXPECT_GE(ink.maxY, H - 8) << format;
    EXPECT_LT(ink.maxY, H) << format;
  }
}

// A 60-pixel owner cannot hold all four words on one line, so they wrap into at least three bands
// that stay inside the width. With kBottom the same bands move more than 40 rows down and end in
// the last 8 rows.
TEST(SkinText, WordBreakWrapsToTheOwnerWidthAndBottomAlignsTheBlock) {
  using namespace textformat;
  const Ink wrapped = Draw(Text("one two three four", kWordBreak), 60, 120);
  EXPECT_GE(wrapped.Bands(), 3);
  EXPECT_LT(wrapped.maxX, 60);
  const Ink bottom = Draw(Text("one two three four", kWordBreak | kBottom), 60, 120);
  EXPECT_EQ(bottom.Bands(), wrapped.Bands());
  EXPECT_GT(bottom.minY, wrapped.minY + 40);
  EXPECT_GE(bottom.maxY, 120 - 8);
}

// Rows inked in column x.
int ColumnInkHeight(const SurfaceRef& s, int x) {
  // Span from the first to the last inked row of the column, gaps included; a column without ink
  // gives 0.
  int top = -1, bottom = -1;
  for (int y = 0; y < cairo_image_surface_get_height(s.get()); ++y) {
    if ((Pixel(s.get(), x, y) >> 24) > 96) {
      top = top < 0 ? y : top;
      bottom = y;
    }
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// Thirty W's overflow an 80-pixel owner, and the five rightmost inked columns are measured. With
// the ellipsis flag they are dots at most 3 rows tall, and the text still reaches past column 50.
// Without it, a clipped W runs to column 76 or further with strokes at least 6 rows tall.
TEST(SkinText, EndEllipsisEndsALongLineInDots) {
  const std::string longText(30, 'W');
  for (bool ellipsis : {false, true}) {
    const SurfaceRef s = MakeSurface(80, 30);
    Context c(s.get());
    ASSERT_TRUE(
        DrawSkinText(80, 30, Text(longText, ellipsis ? textformat::kWordEllipsis : 0), c.cr));
    const Ink ink = InkOf(s.get());
    // The last inked columns: the ellipsis's dots are a few rows high, the
    // strokes of a W cut by the clip run across many rows.
    int height = 0;
    for (int x = ink.maxX - 4; x <= ink.maxX; ++x) {
      height = std::max(height, ColumnInkHeight(s, x));
    }
    if (ellipsis) {
      EXPECT_LE(height, 3);
      EXPECT_GT(ink.maxX, 50);
    } else {
      EXPECT_GE(height, 6);
      EXPECT_GE(ink.maxX, 76);
    }
  }
}

// Only the three low bytes choose the colour, so at least one glyph pixel must be exactly opaque
// blue. rect.x and rect.y shift the text so that no ink lies left of column 30 or above row 20.
TEST(SkinText, ColourAlphaIsDroppedAndTextStartsAtItsPosition) {
  TextSpec spec = Text("HHH");
  spec.color = 0x000000FFu;  // blue with alpha 0 still draws opaque blue
  spec.rect.x = 30;
  spec.rect.y = 20;
  const SurfaceRef s = MakeSurface(120, 60);
  Context c(s.get());
  ASSERT_TRUE(DrawSkinText(120, 60, spec, c.cr));
  const Ink ink = InkOf(s.get());
  EXPECT_GE(ink.minX, 30);
  EXPECT_GE(ink.minY, 20);
  bool solidBlue = false;
  for (int y = ink.minY; y <= ink.maxY && !solidBlue; ++y) {
    for (int x = ink.minX; x <= ink.maxX && !solidBlue; ++x) {
      solidBlue = Pixel(s.get(), x, y) == 0xFF0000FFu;
    }
  }
  EXPECT_TRUE(solidBlue);
}

// An empty string still succeeds, but nothing is drawn and cachedFont stays unset; a null context
// fails.
TEST(SkinText, EmptyTextSucceedsAndNoContextFails) {
  const SurfaceRef s = MakeSurface(10, 10);
  Context c(s.get());
  TextSpec empty = Text("");
  EXPECT_TRUE(DrawSkinText(10, 10, empty, c.cr));
  EXPECT_FALSE(empty.cachedFont) << "nothing drawn, no font made";
  EXPECT_FALSE(InkOf(s.get()).any());
  EXPECT_FALSE(DrawSkinText(10, 10, Text("x"), nullptr));
  // Broken UTF-8 from a skin is drawn with replacement characters.
  EXPECT_TRUE(Draw(Text("ab\xff\xfe"), 60, 20).any());
}

// The font survives repeated draws and a layout-only flag such as kCenter. Adding kBold or
// changing pointSize replaces it, and the bold font has weight 700.
TEST(SkinText, FontIsCachedInTheSpecUntilItsStyleChanges) {
  TextSpec spec = Text("abc");
  Draw(spec, 50, 20);
  const SkinFont* first = spec.cachedFont.get();
  ASSERT_NE(first, nullptr);
  Draw(spec, 50, 20);
  EXPECT_EQ(spec.cachedFont.get(), first);
  spec.format |= textformat::kCenter;  // layout, not style
  Draw(spec, 50, 20);
  EXPECT_EQ(spec.cachedFont.get(), first);
  spec.format |= textformat::kBold;
  Draw(spec, 50, 20);
  EXPECT_NE(spec.cachedFont.get(), first);
  EXPECT_EQ(spec.cachedFont->weight, 700);
  const SkinFont* bold = spec.cachedFont.get();
  spec.pointSize = 20;
  Draw(spec, 50, 20);
  EXPECT_NE(spec.cachedFont.get(), bold);
}

}  // namespace
}  // namespace vantor
