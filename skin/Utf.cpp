/*
 * Converts text between UTF-8 and UTF-16, repairs malformed UTF-8 and lower-cases ASCII. Two
 * helpers do the byte work: DecodeOne reads one code point from UTF-8 and AppendUtf8 writes one
 * back. Utf8ToUtf16 and SanitizeUtf8 call DecodeOne in a loop and encode each result. Utf16ToUtf8
 * joins surrogate pairs itself and then calls AppendUtf8. AsciiLower works on its own and changes
 * only the bytes A to Z.
 */
#include "skin/Utf.h"

#include <cstdint>

namespace vantor {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at `pos` and advances it; malformed input yields
// U+FFFD and consumes one byte, so that decoding always makes progress.
char32_t DecodeOne(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The lead byte gives the length and the payload bits; for example 0xC3 matches 110xxxxx, so it
  // starts a two-byte sequence with payload 0x03.
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    // Continuation bytes 0x80 to 0xBF and bytes 0xF8 to 0xFF cannot start a sequence.
    ++pos;
    return kReplacement;
  }
  // The last byte of the sequence must lie inside s; for example, with size 2, pos 0 and a
  // three-byte lead (extra 2), 2 >= 2 rejects it.
  if (pos + static_cast<size_t>(extra) >= s.size()) {
    ++pos;  // truncated sequence
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // This rejects overlong forms (C0 80 decodes to 0, below min 0x80), values past U+10FFFF and
  // surrogates, so callers only ever see encodable scalar values.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += extra + 1;
  return cp;
}

// Expects a scalar value no greater than 0x10FFFF. For example, U+00E9 becomes 0xC0|3 = C3 and
// 0x80|0x29 = A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // The UTF-16 length never exceeds the byte count: a four-byte sequence gives two units, and
  // every other case gives at most one unit per byte.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = DecodeOne(utf8, pos);
    if (cp >= 0x10000) {
      // For example, U+1F600 gives v = 0xF600, high unit D800+0x3D = D83D and low unit DC00+0x200
      // = DE00.
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // D83D followed by DE00 recombines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  // DecodeOne advances at least one byte per call, so this loop ends.
  while (pos < text.size())
    AppendUtf8(out, DecodeOne(text, pos));
  return out;
}

// Bytes of multibyte UTF-8 sequences lie outside 'A' to 'Z', so non-ASCII text is never changed.
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace vantor
