/*
 * Loads an NMEA log into timed text cues and a motion track. Load filters the lines, then
 * TimeSentences gives each kept line a start in milliseconds. DeriveMotion then reads speed and
 * course from the valid RMC cues and derives accelerations between consecutive fixes, so it needs
 * the cue times from the step before. LengthSeconds sizes a recording that can hold every cue.
 */
#include "tools/vantor-mkrec/NmeaLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "tools/vantor-mkrec/Nmea.h"

namespace vantor {
namespace {

constexpr double kMpsPerKnot = 0.514444;
constexpr double kPi = 3.141592653589793;

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    // Empty fields are kept, so "A,,B" gives three fields; the last field keeps any "*hh"
    // checksum.
    fields.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) {
      return fields;
    }
    start = comma + 1;
  }
}

bool ParseNumber(const std::string& text, double* value) {
  if (text.empty()) {
    return false;
  }
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // A field that starts with a number counts even with trailing text, and inf or nan are refused.
  return end != text.c_str() && std::isfinite(*value);
}

}  // namespace

bool NmeaLog::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the NMEA log " + path;
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // getline drops the '\n'; this loop also strips the '\r' of CRLF logs.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (line.find('\0') != std::string::npos || !IsValidUtf8(line)) {
      ++skipped_;
      continue;
    }
    lines.push_back(line);
  }
  if (lines.empty()) {
    *error = "the NMEA log " + path + " holds no sentences";
    return false;
  }
  TimeSentences(lines);
  DeriveMotion();
  return true;
}

void NmeaLog::TimeSentences(const std::vector<std::string>& lines) {
  // Each group is an RMC and what follows it up to the next RMC; the first
  // group may lack its RMC (sentences before the first fix).
  std::vector<std::vector<std::string>> groups(1);
  for (const std::string& line : lines) {
    const bool rmc = NmeaSentenceType(line) == "RMC";
    // The first RMC joins group 0 only when that group is still empty. Example: GGA, RMC, GSA, RMC
    // gives the groups [GGA], [RMC, GSA] and [RMC], timed at 0, 1000, 1500 and 2000 ms.
    if (rmc && (groups.size() > 1 || !groups[0].empty())) {
      groups.emplace_back();
    }
    groups.back().push_back(line);
  }
  cues_.clear();
  for (size_t g = 0; g < groups.size(); ++g) {
    // The group's sentences share its second evenly, the first (the RMC, when
    // the group has one) on the whole second.
    const std::vector<std::string>& group = groups[g];
    const auto count = static_cast<int64_t>(group.size());
    for (int64_t i = 0; i < count; ++i) {
      cues_.push_back(
          {static_cast<int64_t>(g) * 1000 + i * 1000 / count, group[static_cast<size_t>(i)]});
    }
  }
}

void NmeaLog::DeriveMotion() {
  motion_.clear();
  for (const TelemetryCue& cue : cues_) {
    if (NmeaSentenceType(cue.text) != "RMC") {
      continue;
    }
    const std::vector<std::string> fields = SplitFields(cue.text);
    double knots = 0;
    double course = 0;
    // Field 2 is the status (A means valid), field 7 the speed in knots and field 8 the course.
    // Fixes without status A or without a readable speed are left out.
    if (fields.size() < 9 || fields[2] != "A" || !ParseNumber(fields[7], &knots)) {
      continue;
    }
    MotionSample sample;
    sample.ms = cue.ms;
    sample.speed_mps = std::max(0.0, knots * kMpsPerKnot);
    sample.heading_deg = ParseNumber(fields[8], &course) ? course : 0;
    motion_.push_back(sample);
  }
  for (size_t i = 0; i + 1 < motion_.size(); ++i) {
    MotionSample& a = motion_[i];
    const MotionSample& b = motion_[i + 1];
    const double dt = static_cast<double>(b.ms - a.ms) / 1000;
    if (dt <= 0) {
      continue;
    }
    // Wraps the heading change into -180..180: a change from 350° to 10° gives 20°.
    double turn = std::fmod(b.heading_deg - a.heading_deg + 540.0, 360.0) - 180.0;
    if (a.speed_mps < 1 || b.speed_mps < 1) {
      turn = 0;  // courses of a standing receiver wander
    }
    a.longitudinal = std::clamp((b.speed_mps - a.speed_mps) / dt, -12.0, 12.0);
    // Lateral acceleration is speed times turn rate in rad/s: 10 m/s turning 20° in 1 s gives
    // about 3.5 m/s². The last sample keeps zero accelerations.
    a.lateral = std::clamp(a.speed_mps * turn * kPi / 180.0 / dt, -12.0, 12.0);
  }
  if (motion_.empty()) {
    // A single standing sample keeps Motion() non-empty, as MotionAt requires.
    motion_.push_back(MotionSample{});
  }
}

double NmeaLog::LengthSeconds() const {
  // A last cue at 2000 ms gives 3 s, and one at 1500 ms gives 2 s.
  return cues_.empty() ? 1.0 : std::floor(static_cast<double>(cues_.back().ms) / 1000) + 1;
}

}  // namespace vantor
