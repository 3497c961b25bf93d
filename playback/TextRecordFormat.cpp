/*
 * Filters and reshapes telemetry cues: RMC sentences are checked and lose their "$", G-sensor cues
 * become four binary bytes, and other NMEA sentences are dropped.
 */
#include "playback/TextRecordFormat.h"

namespace vantor {
namespace {

// Returns -1 for any character that is not a hex digit, in either case.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::string> GSensorRecord(std::string_view cue) {
  if (cue.size() != 7)
    return std::nullopt;
  // Byte 0 stays 'M' and bytes 1 to 3 take the axes: "M0AFF10" gives 'M', 0x0A, 0xFF, 0x10. A
  // single non-hex digit drops the cue.
  std::string record(4, 'M');
  for (int axis = 0; axis < 3; ++axis) {
    const int hi = HexValue(cue[1 + axis * 2]);
    const int lo = HexValue(cue[2 + axis * 2]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    record[1 + axis] = static_cast<char>(hi * 16 + lo);
  }
  return record;
}

bool IsRmc(std::string_view sentence) {
  // "$" + two-character talker + "RMC", then a field separator or the end.
  if (sentence.size() < 6 || sentence.substr(3, 3) != "RMC")
    return false;
  return sentence.size() == 6 || sentence[6] == ',' || sentence[6] == '*';
}

}  // namespace

bool NmeaChecksumOk(std::string_view sentence) {
  const std::size_t star = sentence.find('*');
  if (star == std::string_view::npos)
    return true;
  // Exactly two characters must follow the star.
  if (star + 3 != sentence.size())
    return false;
  const int hi = HexValue(sentence[star + 1]);
  const int lo = HexValue(sentence[star + 2]);
  if (hi < 0 || lo < 0)
    return false;
  unsigned sum = 0;
  // XOR of every byte between "$" and "*": "$A*41" sums to 'A', which is 0x41, and passes.
  for (std::size_t i = 1; i < star; ++i)
    sum ^= static_cast<unsigned char>(sentence[i]);
  return sum == static_cast<unsigned>(hi * 16 + lo);
}

std::optional<std::string> NormalizeCue(std::string_view cue) {
  while (!cue.empty() && (cue.back() == '\n' || cue.back() == '\r'))
    cue.remove_suffix(1);
  if (cue.empty())
    return std::nullopt;
  if (cue.front() == '$') {
    if (!IsRmc(cue) || !NmeaChecksumOk(cue))
      return std::nullopt;
    cue.remove_prefix(1);
  } else if (cue.front() == 'M') {
    return GSensorRecord(cue);
  }
  // Keeps at most 1023 bytes, leaving room for the zero counted in kMaxTextRecordBytes.
  return std::string(cue.substr(0, kMaxTextRecordBytes - 1));
}

}  // namespace vantor
