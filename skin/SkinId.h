// SkinId: a name used as a key throughout the skin (control ids, script
// targets, message ids, image ids, settings keys).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

class SkinId {
 public:
  SkinId() = default;
  explicit SkinId(std::u16string text);
  // Builds the id from UTF-8 text; malformed bytes become U+FFFD.
  static SkinId FromUtf8(std::string_view utf8);

  const std::u16string& text() const { return text_; }
  std::string utf8() const;
  // 5381 for the empty text, else hash * 33 + c over the UTF-16 code units,
  // wrapping at 2^32.
  uint32_t hash() const { return hash_; }
  bool empty() const { return text_.empty(); }

  // Ordered maps compare the text only, code unit by code unit.
  friend bool operator==(const SkinId& a, const SkinId& b) { return a.text_ == b.text_; }
  friend std::strong_ordering operator<=>(const SkinId& a, const SkinId& b) {
    return a.text_.compare(b.text_) <=> 0;
  }

  static uint32_t HashOf(std::u16string_view text);

 private:
  std::u16string text_;
  uint32_t hash_ = 5381;
};

}  // namespace vantor
