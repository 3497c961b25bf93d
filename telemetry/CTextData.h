// CTextData: the telemetry series of the recording that is open, filled
// once right after the open and only read afterwards (UI thread only).
#pragma once

#include <cstdint>
#include <list>

#include "telemetry/CGPSData.h"
#include "telemetry/CGSensorData.h"

namespace vantor {

class CTextData {
 public:
  CTextData() = default;
  CTextData(const CTextData&) = default;
  CTextData& operator=(const CTextData&) = default;
  CTextData(CTextData&&) = default;
  CTextData& operator=(CTextData&&) = default;
  virtual ~CTextData() = default;

  // Empties both series together (before a new recording is read).
  void Clear();
  void AddGPS(const CGPSData& record) { gps_.push_back(record); }
  void AddGSensor(const CGSensorData& record) { gsensor_.push_back(record); }

  // The GPS record at position floor(ms / 1000) in arrival order, or nullptr
  // when there are not that many. It counts records, not stamps: the gauges
  // rely on one fix per second.
  const CGPSData* GPSAtSecond(uint32_t ms) const;
  // The first GPS record in arrival order whose stamp, read as unsigned, is
  // greater than ms; nullptr when there is none.
  const CGPSData* GPSAfter(uint32_t ms) const;

  const std::list<CGPSData>& gpsSeries() const { return gps_; }
  const std::list<CGSensorData>& gsensorSeries() const { return gsensor_; }

 private:
  std::list<CGSensorData> gsensor_;
  std::list<CGPSData> gps_;
};

}  // namespace vantor
