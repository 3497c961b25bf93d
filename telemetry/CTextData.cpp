/*
 * Clears the telemetry series and runs the two GPS lookups, each a linear walk of the list in
 * arrival order.
 */
#include "telemetry/CTextData.h"

namespace vantor {

void CTextData::Clear() {
  gsensor_.clear();
  gps_.clear();
}

const CGPSData* CTextData::GPSAtSecond(uint32_t ms) const {
  // For example, 2500 ms gives position 2, which is the third record.
  uint32_t position = ms / 1000;
  for (const CGPSData& record : gps_) {
    if (position == 0)
      return &record;
    --position;
  }
  return nullptr;
}

const CGPSData* CTextData::GPSAfter(uint32_t ms) const {
  for (const CGPSData& record : gps_) {
    if (static_cast<uint32_t>(record.stamp) > ms)
      return &record;
  }
  return nullptr;
}

}  // namespace vantor
