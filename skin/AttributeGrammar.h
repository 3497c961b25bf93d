// The syntaxes of skin and configuration attribute values: integers,
// colours, keyword lists that become flags, single keywords, and the
// placement of a rectangle in its parent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "skin/SkinTypes.h"

namespace vantor {

// Splits at any of "|", CR, LF, "," and space; runs of separators give no
// empty tokens.
std::vector<std::string_view> SplitTokens(std::string_view text);

// "Scanned" reading: the leading decimal integer (optional white space and
// sign). Returns false, leaving `value` alone, when there is none. Digits
// beyond 32 bits wrap.
bool ScanInt(std::string_view text, int32_t& value);
// "Converted" reading: the leading decimal integer, 0 when there is none;
// out-of-range values saturate.
int32_t ConvertInt(std::string_view text);

SkinColor ParseColor(std::string_view text);
void ParseTextFormat(std::string_view text, uint32_t& flags);
void ParseGeoBase(std::string_view text, uint32_t& flags);

int32_t ParseDrawMode(std::string_view text, int32_t current);
int32_t ParseButtonKind(std::string_view text);  // push 0, check 1, other 3
inline constexpr int32_t kButtonStateInvalid = 7;
int32_t ParseButtonState(std::string_view text);
inline constexpr int32_t kSliderPartInvalid = 5;
int32_t ParseSliderPart(std::string_view text);
int32_t ParseMeterPart(std::string_view text, int32_t current);
int32_t ParseGaugeAction(std::string_view text, int32_t current);
bool ParseSliderVertical(std::string_view text);
int32_t ParseRecordingCategory(std::string_view text);  // 4 when not a category

// Places `rect` inside a W x H parent according to the anchor flags, in
// wrapping signed 32-bit arithmetic, multiplication first, division
// truncating toward zero.
void ResolvePlacement(int32_t parentWidth, int32_t parentHeight, SkinRect& rect, uint32_t flags);

}  // namespace vantor
