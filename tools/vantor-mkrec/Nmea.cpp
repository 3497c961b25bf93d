/*
 * Builds NMEA 0183 text pieces, namely checksummed sentences and degree-minute coordinates, and
 * inspects lines read from a log by naming their sentence type and checking their UTF-8. The
 * functions share no state.
 */
#include "tools/vantor-mkrec/Nmea.h"

#include <cmath>
#include <cstdio>

namespace vantor {
namespace {

// Degrees as (d)ddmm.mmmm; minutes that round up to 60 carry into the degrees.
std::string DegreesMinutes(double degrees, int degree_digits) {
  // The sign is dropped here; the callers restore it as the hemisphere letter.
  const double value = std::fabs(degrees);
  int whole = static_cast<int>(value);
  long minutes_e4 = std::lround((value - whole) * 60.0 * 10000.0);
  // Example: 35.99999999° has 59.9999994 minutes, which round to 600000 ten-thousandths, so the
  // value prints as "3600.0000".
  if (minutes_e4 >= 600000) {
    minutes_e4 -= 600000;
    ++whole;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%0*d%02ld.%04ld", degree_digits, whole, minutes_e4 / 10000,
                minutes_e4 % 10000);
  return text;
}

}  // namespace

unsigned NmeaChecksum(const std::string& body) {
  unsigned sum = 0;
  for (unsigned char c : body) {
    // An XOR of bytes stays below 256, so it always fits the two hex digits that NmeaSentence
    // prints.
    sum ^= c;
  }
  return sum;
}

std::string NmeaSentence(const std::string& body) {
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", NmeaChecksum(body));
  return "$" + body + tail;
}

std::string NmeaLatitude(double degrees) {
  return DegreesMinutes(degrees, 2) + (degrees < 0 ? ",S" : ",N");
}

std::string NmeaLongitude(double degrees) {
  return DegreesMinutes(degrees, 3) + (degrees < 0 ? ",W" : ",E");
}

std::string NmeaSentenceType(const std::string& line) {
  if (line.size() < 6 || line[0] != '$') {
    return "";
  }
  const size_t comma = line.find(',');
  // Without a comma, the tag is the rest of the line.
  const std::string tag =
      line.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
  if (tag.size() < 5 || tag[0] == 'P') {
    return "";  // proprietary sentences ($P...) have no talker/type split
  }
  // The last three characters are the type, whatever the length of the talker.
  return tag.substr(tag.size() - 3);
}

bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      min = 0x80;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
      code = c & 0x07;
    } else {
      return false;
    }
    // The whole multi-byte sequence must lie inside the text.
    if (i + extra >= text.size()) {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms such as C0 80, values past U+10FFFF and UTF-16 surrogate halves.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace vantor
