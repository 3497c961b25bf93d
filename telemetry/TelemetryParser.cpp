#include "telemetry/TelemetryParser.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vantor {
namespace {

// Splits a line at commas. Leading commas are skipped; after that two
// adjacent commas give an empty token, and the text after the last comma is
// the last token.
class TokenReader {
 public:
  explicit TokenReader(std::string_view line) : rest_(line) {
    while (!rest_.empty() && rest_.front() == ',')
      rest_.remove_prefix(1);
  }

  bool Next(std::string_view& token) {
    if (!more_)
      return false;
    const size_t comma = rest_.find(',');
    if (comma == std::string_view::npos) {
      token = rest_;
      more_ = false;
    } else {
      token = rest_.substr(0, comma);
      rest_.remove_prefix(comma + 1);
    }
    return true;
  }

 private:
  std::string_view rest_;
  bool more_ = true;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The decimal number written by the two characters at `first` (0-based) of
// the token. A pair that does not start with a digit gives 0; characters
// past the end of a short token are absent, so "7" reads as 7.
int32_t ReadPair(std::string_view token, size_t first) {
  if (first >= token.size() || !IsDigit(token[first]))
    return 0;
  int32_t value = token[first] - '0';
  if (first + 1 < token.size() && IsDigit(token[first + 1]))
    value = value * 10 + (token[first + 1] - '0');
  return value;
}

// The leading decimal number of the token (optional blanks and sign, digits,
// fraction, exponent); 0 when there is none or it does not fit a double.
// Only decimal notation is accepted: "nan", "inf" and hexadecimal give 0.
double ReadDecimal(std::string_view token) {
  size_t pos = 0;
  while (pos < token.size() && (token[pos] == ' ' || token[pos] == '\t'))
    ++pos;
  bool negative = false;
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
    negative = token[pos] == '-';
    ++pos;
  }
  const std::string_view digits = token.substr(pos);
  const bool startsNumber =
      !digits.empty() &&
      (IsDigit(digits[0]) || (digits[0] == '.' && digits.size() > 1 && IsDigit(digits[1])));
  if (!startsNumber)
    return 0.0;
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    return 0.0;  // "0x..." reads as its leading 0
  double value = 0.0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::general);
  if (result.ec != std::errc())
    return 0.0;
  return negative ? -value : value;
}

// Rounds to single precision as the gauges expect. A value beyond the float
// range (only a nonsense field gives one) reads as 0 like any unreadable field.
double RoundToFloat(double value) {
  if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
    return 0.0;
  return static_cast<double>(static_cast<float>(value));
}

}  // namespace

int ParseTextRecord(std::span<const uint8_t> record, int32_t stamp, CTextData& data) {
  if (record.empty())
    return 0;
  if (record[0] == 'M') {
    // The record buffer is zero-filled, so bytes a short record lacks are 0.
    auto axis = [&](size_t index) -> int32_t {
      const uint8_t b = index < record.size() ? record[index] : 0;
      return (255 - b) - 127;
    };
    CGSensorData sample;
    sample.x = axis(1);
    sample.y = axis(2);
    sample.z = axis(3);
    sample.stamp = stamp;
    data.AddGSensor(sample);
  } else if (record[0] == 'G') {
    const std::string_view text(reinterpret_cast<const char*>(record.data()), record.size());
    CGPSData fix;
    ParseGPSLine(fix, stamp, text);
    data.AddGPS(fix);
  }
  return 0;
}

bool ParseGPSLine(CGPSData& out, int32_t stamp, std::string_view text) {
  out.stamp = stamp;
  std::string_view line = text.substr(0, kMaxGPSLineLength);
  line = line.substr(0, line.find('\0'));

  TokenReader tokens(line);
  std::string_view token;
  tokens.Next(token);  // the sentence tag

  if (!tokens.Next(token))
    return false;
  out.hour = ReadPair(token, 0) + 9;
  out.minute = ReadPair(token, 2);
  out.second = ReadPair(token, 4);

  if (!tokens.Next(token))
    return false;
  out.valid = (!token.empty() && token[0] == 'A') ? 1 : 0;

  if (!tokens.Next(token))
    return false;
  out.latitude = ReadDecimal(token);
  if (!tokens.Next(token))
    return false;
  if (token.empty() || token[0] != 'N')
    out.latitude = -out.latitude;

  if (!tokens.Next(token))
    return false;
  out.longitude = ReadDecimal(token);
  if (!tokens.Next(token))
    return false;
  if (token.empty() || token[0] != 'E')
    out.longitude = -out.longitude;

  if (!tokens.Next(token))
    return false;
  out.speed = RoundToFloat(ReadDecimal(token) * 1.852);
  if (!tokens.Next(token))
    return false;
  out.course = RoundToFloat(ReadDecimal(token));

  if (!tokens.Next(token))
    return false;
  out.day = ReadPair(token, 0);
  out.month = ReadPair(token, 2);
  out.year = ReadPair(token, 4);
  return true;
}

}  // namespace vantor
