// Parsing of the telemetry records the recording's text track delivers:
// "M" records carry one G-sensor sample, "G" records one NMEA RMC line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "telemetry/CGPSData.h"
#include "telemetry/CTextData.h"

namespace vantor {

// The size of the buffer a record is delivered in; a GPS line uses at most
// one byte less.
inline constexpr size_t kTextRecordSize = 1024;
inline constexpr size_t kMaxGPSLineLength = kTextRecordSize - 1;

// Classifies one record by its first byte and appends the result to the
// matching series of `data`:
//   "M": x, y, z follow as one byte each; value = 128 - byte (0x80 -> 0).
//        Bytes missing from a short record read as 0, as in the zero-filled
//        record buffer.
//   "G": the record is a GPS line (see ParseGPSLine); the record is
//        appended whatever the parse returned.
// Any other first byte, or an empty record, is ignored. Returns 0.
int ParseTextRecord(std::span<const uint8_t> record, int32_t stamp, CTextData& data);

// Fills `out` from an RMC-style line: tag, time hhmmss, status, latitude,
// N/S, longitude, E/W, speed in knots, course, date ddmmyy, ignored rest.
// The line ends at its first zero byte and at most kMaxGPSLineLength
// characters are read. Returns false when the line runs out of fields
// before the date; the fields read until then keep their values.
bool ParseGPSLine(CGPSData& out, int32_t stamp, std::string_view text);

}  // namespace vantor
