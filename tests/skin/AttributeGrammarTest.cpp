/*
 * Checks the readers for skin-script attribute values against literal expected results: SkinId
 * hashing and ordering, colour strings, geobase anchor flags and how ResolvePlacement uses them,
 * text-format and keyword tables, and the two integer readings. Each table-driven test feeds
 * strings through one parser. The tables therefore record the grammar, including its
 * case-sensitive keywords and its fallbacks on bad input.
 */
#include "skin/AttributeGrammar.h"

#include <gtest/gtest.h>

#include "skin/SkinId.h"

namespace vantor {
namespace {

TEST(SkinId, HashIsDjb2OverUtf16CodeUnits) {
  EXPECT_EQ(SkinId().hash(), 5381u);
  EXPECT_TRUE(SkinId().empty());
  // 5381 * 33 + 'a' = 177670
  EXPECT_EQ(SkinId::FromUtf8("a").hash(), 177670u);
  // Wraps modulo 2^32 and hashes code units, not bytes: U+00E9 is one unit.
  uint32_t h = 5381;
  // Reference hash over the UTF-16 form with the same 32-bit wrap; FromUtf8 must decode to that
  // form before hashing, or the two values differ.
  for (char16_t c : std::u16string(u"main.button.play\u00e9"))
    h = h * 33u + c;
  EXPECT_EQ(SkinId::FromUtf8("main.button.play\xc3\xa9").hash(), h);
}

TEST(SkinId, OrdersByTextWithShorterPrefixFirst) {
  EXPECT_LT(SkinId::FromUtf8("ab"), SkinId::FromUtf8("abc"));
  // Comparison is by code unit and not case-folded: 'B' (0x42) sorts before 'a' (0x61).
  EXPECT_LT(SkinId::FromUtf8("B"), SkinId::FromUtf8("a"));
  EXPECT_EQ(SkinId::FromUtf8("x"), SkinId(u"x"));
}

TEST(AttributeGrammar, ParseColor) {
  struct Case {
    const char* text;
    SkinColor expected;
  } cases[] = {
      {"255,0,0", 0xFFFF0000u}, {"128,255,0,0", 0x80FF0000u},
      {"1,2", 0xFFFFFFFFu},     {"1,2,3,4,5", 0xFFFFFFFFu},
      {"", 0xFFFFFFFFu},        {"256 | 1,,2", 0xFF000102u},
      {"x,y,z", 0xFF000000u},   {"12abc,0,0", 0xFF0C0000u},
  };
  // Colours are ARGB. Three fields get alpha FF, four put alpha first, and any other count gives
  // opaque white. Non-numeric fields read as 0 and leading digits are kept, so '12abc' gives 0x0C.
  for (const Case& c : cases)
    EXPECT_EQ(ParseColor(c.text), c.expected) << c.text;
  // ToWindowsColor drops alpha and swaps red and blue: 0x80112233 becomes 0x00332211.
  EXPECT_EQ(ToWindowsColor(0x80112233u), 0x00332211u);
}

TEST(AttributeGrammar, GeoBaseAlwaysEndsWithOneAnchorPerAxis) {
  struct Case {
    const char* text;
    uint32_t expected;
  } cases[] = {
      {"center", 0x12},
      {"left,right", 0x11},
      {"", 0x11},
      {"nonsense", 0x11},
      {"right,bottom", 0x44},
      {"percent", 0x8000},
      {"wratio", 0x10000},
      {"hratio", 0x20000},
      {"percent,left", 0x11},
      {"percent,left,top", 0x8011},
      {"left,percent", 0x8000},
      {"middle|right", 0x24},
  };
  // In these cases the low nibble holds the horizontal anchor (left 1, center 2, right 4) and the
  // next nibble the vertical one (top 1, middle 2, bottom 4). Empty, unknown and conflicting words
  // give 0x11. Of the percent mixes, only 'percent,left,top' keeps both the 0x8000 bit and
  // anchors.
  for (const Case& c : cases) {
    uint32_t flags = 0;
    ParseGeoBase(c.text, flags);
    EXPECT_EQ(flags, c.expected) << c.text;
  }
}

TEST(AttributeGrammar, ResolvePlacement) {
  struct Case {
    const char* geobase;
    int32_t W, H;
    SkinRect in, out;
  } cases[] = {
      {"right,bottom", 200, 100, {10, 20, 30, 40}, {190, 80, 30, 40}},
      {"percent", 640, 480, {10, 10, 80, 80}, {64, 48, 512, 384}},
      {"wratio", 640, 480, {0, 0, 50, 75}, {160, 120, 320, 240}},
      {"hratio", 640, 480, {0, 0, 50, 50}, {260, 120, 120, 240}},
      {"center,middle", 200, 100, {-5, 3, kFullExtent, kFullExtent}, {95, 53, 200, 100}},
      // The percentage modes treat 65536 as an ordinary number.
      {"percent", 100, 100, {0, 0, kFullExtent, 1}, {0, 0, kFullExtent, 1}},
      // Signed 32-bit arithmetic, multiplication first: 50000 * 50000 wraps.
      {"percent", 50000, 1, {50000, 0, 0, 0}, {-17949672, 0, 0, 0}},
  };
  // Traces: right,bottom puts x at 200 - 10 = 190 and y at 100 - 20 = 80. percent scales 10 of 640
  // to 64 and 80 of 480 to 384. wratio makes w 50% of 640 = 320 and h 75% of that = 240, placed at
  // (640 - 320) / 2 = 160. center,middle gives 200 / 2 - 5 = 95 and 100 / 2 + 3 = 53, with full
  // extents becoming 200 and 100.
  for (const Case& c : cases) {
    uint32_t flags = 0;
    ParseGeoBase(c.geobase, flags);
    SkinRect r = c.in;
    // In the wrapping case 50000 * 50000 = 2500000000 becomes -1794967296 as int32, and dividing
    // by 100 truncates toward zero to -17949672.
    ResolvePlacement(c.W, c.H, r, flags);
    EXPECT_EQ(r, c.out) << c.geobase;
  }
  SkinRect r{5, 6, kFullExtent, 7};
  ResolvePlacement(300, 200, r, 0);  // no anchor: like left and top
  EXPECT_EQ(r, (SkinRect{5, 6, 300, 7}));
}

TEST(AttributeGrammar, TextFormatAndKeywords) {
  uint32_t f = 0;
  ParseTextFormat("center,vcenter,bold", f);
  EXPECT_EQ(f, 0x148u);
  f = 0;
  ParseTextFormat("Center", f);
  EXPECT_EQ(f, 0u);

  EXPECT_EQ(ParseDrawMode("Stretch", 0), kDrawNothing);
  EXPECT_EQ(ParseDrawMode("tile", 0), kDrawNothing);
  EXPECT_EQ(ParseDrawMode("stretched", 0), 0);
  EXPECT_EQ(ParseDrawMode("pat", 0), 0);
  EXPECT_EQ(ParseDrawMode("buttonface", 0), kDrawButtonFace);
  EXPECT_EQ(ParseMeterPart("meter", 2), 1);
  EXPECT_EQ(ParseMeterPart("max", 2), 2);
  EXPECT_EQ(ParseMeterPart("zzz", 2), 0);
  // 'Both' with a capital B gives 0 rather than the passed 1, so an unmatched word does not return
  // the second argument here.
  EXPECT_EQ(ParseGaugeAction("both", 0), 2);
  EXPECT_EQ(ParseGaugeAction("Both", 1), 0);
  EXPECT_EQ(ParseButtonState("pushed2"), 5);
  EXPECT_EQ(ParseButtonState("Normal"), kButtonStateInvalid);
  EXPECT_EQ(ParseSliderPart("athumb"), 4);
  EXPECT_EQ(ParseRecordingCategory("Event"), 4);
}

TEST(AttributeGrammar, IntegerReadings) {
  int32_t v = 42;
  EXPECT_FALSE(ScanInt("abc", v));
  EXPECT_EQ(v, 42);  // scanned: no number keeps the default
  EXPECT_TRUE(ScanInt("  -17px", v));
  EXPECT_EQ(v, -17);
  EXPECT_FALSE(ScanInt("-", v));
  EXPECT_EQ(ConvertInt("abc"), 0);  // converted: no number is 0
  EXPECT_EQ(ConvertInt(" +12.5"), 12);
  // Out-of-range values clamp to the int32 limits instead of wrapping.
  EXPECT_EQ(ConvertInt("99999999999"), INT32_MAX);
  EXPECT_EQ(ConvertInt("-99999999999"), INT32_MIN);
}

}  // namespace
}  // namespace vantor
