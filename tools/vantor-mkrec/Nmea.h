#pragma once

#include <string>

namespace vantor {

// Small helpers for writing and reading NMEA 0183 sentences.

// XOR of the characters of `body` (the text between "$" and "*").
unsigned NmeaChecksum(const std::string& body);

// "$" + body + "*" + two upper-case hex digits.
std::string NmeaSentence(const std::string& body);

// A latitude as "ddmm.mmmm,N" or "ddmm.mmmm,S".
std::string NmeaLatitude(double degrees);

// A longitude as "dddmm.mmmm,E" or "dddmm.mmmm,W".
std::string NmeaLongitude(double degrees);

// The sentence's type from its tag: "RMC" for "$GPRMC,..." and "$GNRMC,...",
// "" when the line has no tag of the form $ + talker + type.
std::string NmeaSentenceType(const std::string& line);

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

}  // namespace vantor
