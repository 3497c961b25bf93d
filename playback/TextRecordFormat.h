#pragma once
// The telemetry records of a recording's text track, in the form the parse
// filter hands them out. Pure logic: no media library involved.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// Largest record handed out, terminating zero included: a record always fits
// a cleared 1024-byte buffer with a zero after it.
inline constexpr std::size_t kMaxTextRecordBytes = 1024;

struct TextRecord {
  int32_t stamp = 0;  // milliseconds from the start of the recording
  std::string bytes;  // may contain zero bytes (G-sensor axes)
};

// Turns one cue of the text track into the record handed out, or nothing
// when the cue is dropped:
// - "$" + talker + "RMC" sentence: handed out without the "$"; dropped when a
//   checksum is present and wrong (or malformed);
// - any other "$" sentence (GGA, GSV, proprietary ...): dropped;
// - "M" + exactly six hex digits: the four bytes "M", x, y, z;
//   any other cue starting with "M": dropped;
// - an empty cue: dropped; anything else: as it is.
// Trailing line ends are removed first; records are cut to 1023 bytes.
std::optional<std::string> NormalizeCue(std::string_view cue);

// True when the sentence (starting with "$") carries no checksum or a correct one.
bool NmeaChecksumOk(std::string_view sentence);

}  // namespace vantor
