#pragma once

#include <string>
#include <vector>

#include "tools/vantor-mkrec/MotionSample.h"
#include "tools/vantor-mkrec/TelemetryCue.h"

namespace vantor {

// Reads a receiver's NMEA log and times its sentences as a dashcam would have
// recorded them: each RMC sentence one second after the one before, the other
// sentences spread evenly over the second after the RMC they follow, in the
// log's order. Lines are kept exactly as they are (without their line ends),
// broken checksums, missing checksums and truncated sentences included, so
// that the reader of the recording meets them. Lines starting with "#" are
// the log's description and empty lines are skipped, and so are lines that
// are not UTF-8 or contain a zero byte (a cue must be UTF-8 text).
// Sentences before the first RMC fill the first second and the first RMC then
// comes at 1 s.
class NmeaLog {
 public:
  bool Load(const std::string& path, std::string* error);

  const std::vector<TelemetryCue>& Cues() const { return cues_; }

  // Speed and course of the valid RMC fixes, with the accelerations between
  // them, for the G-sensor; a standing car when the log has no valid fix.
  const std::vector<MotionSample>& Motion() const { return motion_; }

  // Whole seconds needed to hold every cue.
  double LengthSeconds() const;

  // Lines left out because they were not UTF-8 text.
  int SkippedLines() const { return skipped_; }

 private:
  void TimeSentences(const std::vector<std::string>& lines);
  void DeriveMotion();

  std::vector<TelemetryCue> cues_;
  std::vector<MotionSample> motion_;
  int skipped_ = 0;
};

}  // namespace vantor
