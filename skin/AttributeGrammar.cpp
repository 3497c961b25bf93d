/*
 * Turns skin and configuration attribute text into values. SplitTokens cuts a value into words,
 * which the colour, text-format and anchor parsers match against fixed keywords, while the
 * single-keyword parsers map one word to a small code and may keep the caller's current value.
 * ScanInt and ConvertInt read a leading decimal integer, one wrapping and one saturating on
 * overflow. ResolvePlacement then turns a rectangle given in anchor-relative or percentage units
 * into parent pixels, using the wrapping helpers so that large values never cause signed overflow.
 */
#include "skin/AttributeGrammar.h"

#include <bit>
#include <climits>

namespace vantor {
namespace {

bool IsSeparator(char c) {
  return c == '|' || c == '\r' || c == '\n' || c == ',' || c == ' ';
}
bool IsSpace(char c) {
  // Space plus tab through carriage return (codes 9 to 13).
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Signed 32-bit operations that wrap instead of overflowing.
int32_t Mul(int32_t a, int32_t b) {
  // Unsigned arithmetic wraps modulo 2^32, and converting back to int32_t is modular in C++20, so
  // 0x7FFFFFFF * 2 gives -2.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Division by a positive constant; never INT_MIN / -1.
int32_t Div(int32_t a, int32_t b) {
  return a / b;
}

}  // namespace

std::vector<std::string_view> SplitTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  // "a,,b " gives "a" and "b"; a trailing separator run leaves start equal to i, so no empty token
  // is pushed.
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i]))
      ++i;
    const size_t start = i;
    while (i < text.size() && !IsSeparator(text[i]))
      ++i;
    if (i > start)
      tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

bool ScanInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i]))
    return false;
  // Accumulated unsigned so excess digits wrap; "-5" becomes 0u - 5 = 0xFFFFFFFB, which converts
  // back to -5.
  uint32_t v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i)
    v = v * 10u + static_cast<uint32_t>(text[i] - '0');
  value = static_cast<int32_t>(negative ? 0u - v : v);
  return true;
}

int32_t ConvertInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > int64_t{INT32_MAX} + 1)
      v = int64_t{INT32_MAX} + 1;  // saturate, keep going
  }
  if (negative)
    return static_cast<int32_t>(-v);
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

SkinColor ParseColor(std::string_view text) {
  const auto tokens = SplitTokens(text);
  // Only the low byte of each number is kept: "300" becomes 44. Any token count other than 3 or 4
  // gives opaque white.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(ConvertInt(tokens[i]) & 0xFF); };
  if (tokens.size() == 4)
    return MakeColor(byte(0), byte(1), byte(2), byte(3));
  if (tokens.size() == 3)
    return MakeColor(0xFF, byte(0), byte(1), byte(2));
  return kOpaqueWhite;
}

void ParseTextFormat(std::string_view text, uint32_t& flags) {
  struct Keyword {
    std::string_view word;
    uint32_t value;
  };
  static constexpr Keyword kKeywords[] = {
      {"wordbreak", textformat::kWordBreak}, {"wordellipsis", textformat::kWordEllipsis},
      {"left", textformat::kLeft},           {"center", textformat::kCenter},
      {"right", textformat::kRight},         {"top", textformat::kTop},
      {"vcenter", textformat::kVCenter},     {"bottom", textformat::kBottom},
      {"bold", textformat::kBold},           {"italic", textformat::kItalic},
      {"underline", textformat::kUnderline}, {"strikeout", textformat::kStrikeout},
  };
  // Bits are only added, so flags already set by the caller stay; words match case-sensitively and
  // unknown words are ignored.
  for (std::string_view token : SplitTokens(text)) {
    for (const Keyword& k : kKeywords) {
      if (token == k.word)
        flags |= k.value;
    }
  }
}

void ParseGeoBase(std::string_view text, uint32_t& flags) {
  // Starts from the caller's flags, so "left" on flags that already hold kRight leaves two
  // horizontal bits, which the checks below reset to kLeft.
  uint32_t value = flags;
  for (std::string_view token : SplitTokens(text)) {
    if (token == "left")
      value |= anchor::kLeft;
    else if (token == "center")
      value |= anchor::kCenter;
    else if (token == "right")
      value |= anchor::kRight;
    else if (token == "top")
      value |= anchor::kTop;
    else if (token == "middle")
      value |= anchor::kMiddle;
    else if (token == "bottom")
      value |= anchor::kBottom;
    else if (token == "percent")
      value = anchor::kPercent;
    else if (token == "wratio")
      value = anchor::kWidthRatio;
    else if (token == "hratio")
      value = anchor::kHeightRatio;
  }
  // A ratio mode survives only as the entire value; a position word after it adds bits, and that
  // mix falls through to the group checks.
  if (value == anchor::kPercent || value == anchor::kWidthRatio || value == anchor::kHeightRatio) {
    flags = value;
    return;
  }
  // The low four bits must hold exactly one bit, else they become kLeft; bits 4 to 7 likewise fall
  // back to kTop.
  if (std::popcount(value & 0xFu) != 1)
    value = (value & 0xF0u) | anchor::kLeft;
  if (std::popcount(value & 0xF0u) != 1)
    value = (value & 0xFu) | anchor::kTop;
  flags = value;
}

int32_t ParseDrawMode(std::string_view text, int32_t current) {
  if (text == "stretch")
    return kDrawStretch;
  if (text == "pattern")
    return kDrawPattern;
  if (text == "buttonface")
    return kDrawButtonFace;
  // A near-miss starting with b, p or s keeps the current mode; any other word, including an empty
  // one, gives kDrawNothing.
  if (!text.empty() && (text[0] == 'b' || text[0] == 'p' || text[0] == 's'))
    return current;
  return kDrawNothing;
}

int32_t ParseButtonKind(std::string_view text) {
  if (text == "push")
    return 0;
  if (text == "check")
    return 1;
  return 3;
}

int32_t ParseButtonState(std::string_view text) {
  static constexpr std::string_view kStates[] = {"normal", "checked", "pushed", "disabled",
                                                 "hover",  "pushed2", "hover2"};
  // The array position is the state code, so the invalid code 7 is one past the last entry.
  for (int32_t i = 0; i < 7; ++i) {
    if (text == kStates[i])
      return i;
  }
  return kButtonStateInvalid;
}

int32_t ParseSliderPart(std::string_view text) {
  static constexpr std::string_view kParts[] = {"tics", "btrack", "track", "thumb", "athumb"};
  for (int32_t i = 0; i < 5; ++i) {
    if (text == kParts[i])
      return i;
  }
  return kSliderPartInvalid;
}

int32_t ParseMeterPart(std::string_view text, int32_t current) {
  if (text == "needle")
    return 0;
  if (text == "meter")
    return 1;
  // Unlike ParseDrawMode, an unknown word here falls back to 0 rather than to a "nothing" code.
  if (!text.empty() && (text[0] == 'm' || text[0] == 'n'))
    return current;
  return 0;
}

int32_t ParseGaugeAction(std::string_view text, int32_t current) {
  if (text == "text")
    return 0;
  if (text == "needle")
    return 1;
  if (text == "both")
    return 2;
  if (!text.empty() && (text[0] == 'b' || text[0] == 'n' || text[0] == 't'))
    return current;
  return 0;
}

bool ParseSliderVertical(std::string_view text) {
  return text == "vertical";
}

int32_t ParseRecordingCategory(std::string_view text) {
  if (text == "normal")
    return 0;
  if (text == "event")
    return 1;
  if (text == "manual")
    return 2;
  if (text == "motion")
    return 3;
  return 4;
}

void ResolvePlacement(int32_t W, int32_t H, SkinRect& r, uint32_t flags) {
  // Percent mode scales all four fields: W = 800, x = 25 gives x = 200.
  if (flags & anchor::kPercent) {
    r.x = Div(Mul(W, r.x), 100);
    r.y = Div(Mul(H, r.y), 100);
    r.w = Div(Mul(W, r.w), 100);
    r.h = Div(Mul(H, r.h), 100);
  } else if (flags & anchor::kWidthRatio) {
    // The rectangle is centred and its x and y are ignored: W = 800, H = 600, w = 50, h = 75 gives
    // w = 400, h = 300, x = 200, y = 150.
    const int32_t w = Div(Mul(W, r.w), 100);
    const int32_t h = Div(Mul(w, r.h), 100);
    r.x = Div(Sub(W, w), 2);
    r.y = Div(Sub(H, h), 2);
    r.w = w;
    r.h = h;
  } else if (flags & anchor::kHeightRatio) {
    const int32_t h = Div(Mul(H, r.h), 100);
    const int32_t w = Div(Mul(h, r.w), 100);
    r.x = Div(Sub(W, w), 2);
    r.y = Div(Sub(H, h), 2);
    r.w = w;
    r.h = h;
  } else {
    if (flags & anchor::kCenter)
      r.x = Add(r.x, Div(W, 2));
    // With kRight, x counts from the right edge: W = 800, x = 10 gives 790. kCenter runs first, so
    // setting both bits would apply both.
    if (flags & anchor::kRight)
      r.x = Sub(W, r.x);
    if (flags & anchor::kMiddle)
      r.y = Add(r.y, Div(H, 2));
    if (flags & anchor::kBottom)
      r.y = Sub(H, r.y);
    if (r.w == kFullExtent)
      r.w = W;
    if (r.h == kFullExtent)
      r.h = H;
  }
}

}  // namespace vantor
