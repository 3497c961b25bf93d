// Windows-1252, the fixed 8-bit code page of the dashcam's files (settings
// file texts, time file). Converted explicitly, never through the locale.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

// Decodes code page bytes to UTF-8. Bytes 0x80-0x9F follow the Windows-1252
// table; its five unassigned positions (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 controls of the same value, so every byte string survives
// a round trip unchanged.
std::string Cp1252ToUtf8(std::string_view bytes);

// Encodes UTF-8 into the code page, one byte per character. A character the
// code page lacks, and every malformed UTF-8 sequence, becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace vantor
