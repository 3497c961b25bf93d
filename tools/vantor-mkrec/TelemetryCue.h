#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// One cue of the telemetry text track: its start in milliseconds from the
// start of the recording and its text (an NMEA sentence or "M" + six hex digits).
struct TelemetryCue {
  int64_t ms = 0;
  std::string text;
};

// Sorts the cues by time (stable, so cues made for the same moment keep the
// order they were made in) and moves any cue that would share a start with the
// one before it 1 ms later: a text track shows one cue at a time, and equal
// starts would leave their order to the demuxer.
void OrderCues(std::vector<TelemetryCue>* cues);

// Writes {"cues":[{"ms":..,"text":".."}, ...]}; false when the file cannot be written.
bool WriteCuesJson(const std::vector<TelemetryCue>& cues, const std::string& path,
                   std::string* error);

}  // namespace vantor
