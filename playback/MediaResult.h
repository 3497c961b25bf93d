#pragma once
// Result codes of the media graph. Negative values (as 32-bit signed numbers)
// are failures; the values are those the graph has always reported so that
// callers comparing against them keep working.
#include <cstdint>

namespace vantor {

using MediaResult = int32_t;

inline constexpr MediaResult S_OK = 0;
inline constexpr MediaResult S_FALSE = 1;
inline constexpr MediaResult E_FAIL = static_cast<int32_t>(0x80004005u);
inline constexpr MediaResult E_POINTER = static_cast<int32_t>(0x80004003u);
inline constexpr MediaResult E_UNEXPECTED = static_cast<int32_t>(0x8000FFFFu);
inline constexpr MediaResult VFW_E_NOT_CONNECTED = static_cast<int32_t>(0x80040209u);
inline constexpr MediaResult VFW_E_WRONG_STATE = static_cast<int32_t>(0x80040227u);
inline constexpr MediaResult VFW_E_INVALID_FILE_FORMAT = static_cast<int32_t>(0x8004022Fu);
// `NextText`: no telemetry record is left.
inline constexpr MediaResult kTextNoMoreRecords = 38;

inline constexpr bool MediaFailed(MediaResult r) {
  return r < 0;
}

}  // namespace vantor
