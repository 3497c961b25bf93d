// Text conversions. Everything the player keeps is UTF-8 in std::string;
// skin ids also keep their UTF-16 form because their hash and their order
// are defined on UTF-16 code units.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

// Decodes UTF-8; every malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Encodes UTF-16; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// Replaces malformed UTF-8 sequences by U+FFFD, so the result is valid UTF-8.
std::string SanitizeUtf8(std::string_view text);
// Lower-cases ASCII letters only; other bytes are kept as they are.
std::string AsciiLower(std::string_view text);

}  // namespace vantor
