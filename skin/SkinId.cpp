/*
 * A SkinId keeps UTF-16 text and a hash computed once at construction; FromUtf8 and utf8 convert
 * through the Utf helpers.
 */
#include "skin/SkinId.h"

#include <utility>

#include "skin/Utf.h"

namespace vantor {

SkinId::SkinId(std::u16string text) : text_(std::move(text)), hash_(HashOf(text_)) {}

SkinId SkinId::FromUtf8(std::string_view utf8) {
  return SkinId(Utf8ToUtf16(utf8));
}

std::string SkinId::utf8() const {
  return Utf16ToUtf8(text_);
}

// Starts at 5381 and for each UTF-16 unit multiplies by 33 and adds it, wrapping mod 2^32; "A"
// gives 177638.
uint32_t SkinId::HashOf(std::u16string_view text) {
  uint32_t hash = 5381;
  for (char16_t c : text)
    hash = hash * 33u + c;
  return hash;
}

}  // namespace vantor
