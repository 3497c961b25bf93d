/*
 * Simulates a car at a fixed 10 ms step and turns its motion into NMEA receiver output. The
 * constructor fills motion_ through Simulate, or Park for a parked car, and then marks the stretch
 * without a fix. GpsCues walks the fix times at gps_hz and asks FixCues for each burst; FixCues
 * samples motion_ through MotionAt and formats RMC, GGA and, every fifth second, GSV sentences.
 * All randomness comes from one SeededRandom drawn in a fixed order, so a seed always gives the
 * same drive.
 */
#include "tools/vantor-mkrec/RouteGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "tools/vantor-mkrec/Nmea.h"
#include "tools/vantor-mkrec/SeededRandom.h"

namespace vantor {
namespace {

// A recording of d seconds gets ceil(d / 0.01) + 1 motion samples, the last at or just past the
// end.
constexpr double kStepS = 0.01;
constexpr double kMetresPerDegree = 111320.0;
// Converts m/s into knots for the RMC speed field.
constexpr double kKnotsPerMps = 1.0 / 0.514444;
constexpr double kPi = 3.141592653589793;

enum class Phase { kStand, kAccelerate, kCruise, kTurnRight, kTurnLeft, kBrake };

struct Segment {
  Phase phase;
  double share;  // of the cycle
};

// One cycle of the drive; the shares add up to 1.
constexpr Segment kCycle[] = {
    {Phase::kStand, 0.10},     {Phase::kAccelerate, 0.20}, {Phase::kCruise, 0.10},
    {Phase::kTurnRight, 0.12}, {Phase::kCruise, 0.10},     {Phase::kBrake, 0.08},
    {Phase::kStand, 0.06},     {Phase::kAccelerate, 0.12}, {Phase::kTurnLeft, 0.12},
};

// "hhmmss.sss" and "ddmmyy" of a UTC time in seconds.
void UtcFields(double utc_seconds, std::string* time, std::string* date) {
  const auto whole = static_cast<time_t>(std::floor(utc_seconds));
  // The fraction can round up to 1000 ms; the clamp below prints it as 999, so the seconds field
  // never rolls over.
  const int millis = static_cast<int>(std::lround((utc_seconds - std::floor(utc_seconds)) * 1000));
  std::tm tm{};
  gmtime_r(&whole, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                std::min(millis, 999));
  *time = text;
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and the two-digit year.
  std::snprintf(text, sizeof text, "%02d%02d%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
  *date = text;
}

}  // namespace

RouteGenerator::RouteGenerator(const DriveSettings& settings) : settings_(settings) {
  Simulate();
  // When the condition fails, both ends stay 0, so the range [0, 0) is empty and every fix is
  // valid.
  if (settings_.duration_s >= 5 && !settings_.parked) {
    // Example: 30 s gives a begin of 12000 ms and a length of round(6), clamped to 5, so the end
    // is 17000; 7 s gives 2000 to 4000 because the length clamps up to 2.
    no_fix_begin_ms_ = static_cast<int64_t>(std::floor(settings_.duration_s * 0.4)) * 1000;
    const double length = std::clamp(std::round(settings_.duration_s / 5), 2.0, 5.0);
    no_fix_end_ms_ = no_fix_begin_ms_ + static_cast<int64_t>(length) * 1000;
  }
}

void RouteGenerator::Simulate() {
  SeededRandom random(settings_.seed);
  MotionSample car;
  car.latitude = 37.5665 + random.Uniform(-0.02, 0.02);
  car.longitude = 126.9780 + random.Uniform(-0.02, 0.02);
  // The heading is a multiple of 10 from 0 to 350.
  car.heading_deg = std::floor(random.Uniform(0, 36)) * 10;

  const double total = settings_.duration_s;
  // Parked and driving runs with the same seed start from the same point, because the position is
  // drawn before this branch.
  if (settings_.parked) {
    Park(&car);
    return;
  }
  // Short recordings squeeze the whole cycle into their length: a 20 s recording gives a 2 s first
  // stand and 4 s of acceleration.
  const double cycle = std::min(total, 60.0);
  double cruise_mps = 0;
  double segment_end = 0;
  // Starting past the last segment makes the first step wrap and draw the first cruising speed.
  size_t segment = std::size(kCycle);  // forces a new cycle at the first step
  const auto steps = static_cast<int64_t>(std::ceil(total / kStepS));
  motion_.reserve(static_cast<size_t>(steps) + 1);
  for (int64_t i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) * kStepS;
    // The loop can skip several segments in one step when they are shorter than 10 ms; the 1e-9
    // tolerance keeps accumulated rounding in segment_end from missing a boundary that falls
    // exactly on a step.
    while (t >= segment_end - 1e-9) {
      if (++segment >= std::size(kCycle)) {
        segment = 0;
        // A new cruising speed of 40 to 65 km/h, converted to m/s, for each cycle.
        cruise_mps = random.Uniform(40, 65) / 3.6;
      }
      segment_end += kCycle[segment].share * cycle;
    }
    const Phase phase = kCycle[segment].phase;
    const double segment_length = kCycle[segment].share * cycle;
    double accel = 0;
    double yaw_dps = 0;
    switch (phase) {
      case Phase::kStand:
        accel = car.speed_mps > 0 ? -3.0 : 0.0;
        break;
      case Phase::kAccelerate:
        // Example: a cruise of 15 m/s over a 12 s segment gives 1.25 m/s².
        accel =
            car.speed_mps < cruise_mps ? std::clamp(cruise_mps / segment_length, 0.8, 3.0) : 0.0;
        break;
      case Phase::kCruise:
        // Traffic: a gentle swell around the cruising speed.
        accel = 0.4 * std::sin(t * 0.9) + (cruise_mps - car.speed_mps) * 0.3;
        break;
      case Phase::kTurnRight:
      case Phase::kTurnLeft:
        // The yaw rate aims at 90° over the segment, capped at 30°/s: a 7.2 s turn gives 12.5°/s.
        yaw_dps = std::min(90.0 / segment_length, 30.0) * (phase == Phase::kTurnRight ? 1 : -1);
        accel = (0.6 * cruise_mps - car.speed_mps) * 0.8;
        break;
      case Phase::kBrake:
        // The hard braking event: up to 0.75 g until the car stands.
        accel =
            car.speed_mps > 0 ? -std::clamp(cruise_mps / (segment_length * 0.7), 5.0, 7.5) : 0.0;
        break;
    }
    if (car.speed_mps < 0.3) {
      yaw_dps = 0;  // a standing car does not turn
    }
    // The sample stores the state at t together with the acceleration and yaw that the following
    // step applies.
    car.ms = static_cast<int64_t>(std::llround(t * 1000));
    car.longitudinal = accel;
    // Lateral acceleration is speed times yaw rate, with the yaw rate converted to rad/s.
    car.lateral = car.speed_mps * yaw_dps * kPi / 180.0;
    motion_.push_back(car);

    // Clamping at 0 keeps braking and standing from ever reversing the car.
    car.speed_mps = std::max(0.0, car.speed_mps + accel * kStepS);
    // Adding 360 keeps the fmod argument positive during left turns.
    car.heading_deg = std::fmod(car.heading_deg + yaw_dps * kStepS + 360.0, 360.0);
    const double distance = car.speed_mps * kStepS;
    // This is a flat-earth step; the east component is divided by metres per degree of longitude,
    // which shrinks with the cosine of the new latitude.
    car.latitude += distance * std::cos(car.heading_deg * kPi / 180.0) / kMetresPerDegree;
    car.longitude += distance * std::sin(car.heading_deg * kPi / 180.0) /
                     (kMetresPerDegree * std::cos(car.latitude * kPi / 180.0));
  }
}

void RouteGenerator::Park(MotionSample* car) {
  const double knock_s = settings_.duration_s * 0.4;
  const auto steps = static_cast<int64_t>(std::ceil(settings_.duration_s / kStepS));
  for (int64_t i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) * kStepS;
    car->ms = static_cast<int64_t>(std::llround(t * 1000));
    // A knock: a sideways shake at 8 Hz dying away within half a second.
    const double since = t - knock_s;
    // Example: 0.1 s after the knock the shake is 8·e^-0.6·sin(1.6π) ≈ -4.18.
    const double shake = since >= 0 && since < 0.5
                             ? 8.0 * std::exp(-since * 6) * std::sin(2 * kPi * 8 * since)
                             : 0.0;
    car->lateral = shake;
    car->longitudinal = shake * 0.3;
    motion_.push_back(*car);
  }
}

std::vector<TelemetryCue> RouteGenerator::FixCues(int64_t ms, double utc_seconds, int index) const {
  const MotionSample& car = MotionAt(motion_, ms);
  // The fix is missing only inside [no_fix_begin_ms_, no_fix_end_ms_).
  const bool fix = ms < no_fix_begin_ms_ || ms >= no_fix_end_ms_;
  std::string time;
  std::string date;
  UtcFields(utc_seconds, &time, &date);
  char number[64];
  std::vector<TelemetryCue> cues;

  std::string rmc = "GPRMC," + time + ",";
  if (fix) {
    // The %05.1f format zero-pads, so 12.3 knots prints as "012.3".
    std::snprintf(number, sizeof number, "%05.1f,%05.1f", car.speed_mps * kKnotsPerMps,
                  car.heading_deg);
    rmc += "A," + NmeaLatitude(car.latitude) + "," + NmeaLongitude(car.longitude) + "," + number +
           "," + date + ",,,A";
  } else {
    // A void RMC keeps its time and date but leaves the position, speed and course empty.
    rmc += "V,,,,,,," + date + ",,,N";
  }
  cues.push_back({ms, NmeaSentence(rmc)});

  // The rest of the burst follows within the fix interval.
  const int64_t interval = 1000 / settings_.gps_hz;
  std::string gga = "GPGGA," + time + ",";
  if (fix) {
    // The satellites-used count cycles 7, 8, 9 with the fix index.
    std::snprintf(number, sizeof number, ",1,%02d,0.9,%.1f,M,18.5,M,,", 7 + index % 3,
                  38.0 + 2.0 * std::sin(index * 0.1));
    gga += NmeaLatitude(car.latitude) + "," + NmeaLongitude(car.longitude) + number;
  } else {
    gga += ",,,,0,00,99.9,,M,,M,,";
  }
  cues.push_back({ms + interval / 8, NmeaSentence(gga)});

  // At 2 Hz this is every tenth fix, which still means every fifth second.
  if (index % (5 * settings_.gps_hz) == 0) {
    // Eight satellites in view, reported four per sentence; without a fix the
    // receiver still sees them but hears none well enough.
    static constexpr int kSats[8][3] = {{1, 40, 83},  {2, 17, 308},  {12, 7, 344},  {14, 22, 228},
                                        {15, 44, 51}, {18, 61, 129}, {21, 35, 270}, {25, 12, 190}};
    for (int part = 0; part < 2; ++part) {
      std::string gsv = "GPGSV,2," + std::to_string(part + 1) + ",08";
      for (int s = part * 4; s < part * 4 + 4; ++s) {
        std::snprintf(number, sizeof number, ",%02d,%02d,%03d,", kSats[s][0], kSats[s][1],
                      kSats[s][2]);
        gsv += number;
        if (fix) {
          // Without a fix, the SNR field after the azimuth stays empty.
          gsv += std::to_string(30 + (s * 7 + index) % 18);
        }
      }
      // At 1 Hz the two GSV sentences land 250 and 375 ms after the RMC.
      cues.push_back({ms + interval * (2 + part) / 8, NmeaSentence(gsv)});
    }
  }
  return cues;
}

std::vector<TelemetryCue> RouteGenerator::GpsCues() const {
  std::vector<TelemetryCue> cues;
  const auto end_ms = static_cast<int64_t>(std::llround(settings_.duration_s * 1000));
  for (int index = 0;; ++index) {
    // The start time is computed from the index rather than accumulated, so 3 Hz gives 0, 333,
    // 666, 1000 with no drift.
    const int64_t ms = static_cast<int64_t>(index) * 1000 / settings_.gps_hz;
    if (ms >= end_ms) {
      break;
    }
    const double utc = static_cast<double>(settings_.start_utc) + static_cast<double>(ms) / 1000;
    for (TelemetryCue& cue : FixCues(ms, utc, index)) {
      // Late sentences of a burst are dropped one by one: with 9.1 s, the GGA at 9125 ms goes but
      // the RMC at 9000 ms stays.
      if (cue.ms < end_ms) {
        cues.push_back(std::move(cue));
      }
    }
  }
  return cues;
}

}  // namespace vantor
