#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

// Picture size and frame rate of one camera; the rate is a fraction so that
// 29.97 stays exact.
struct CameraSpec {
  int width = 0;
  int height = 0;
  int fps_num = 30;
  int fps_den = 1;

  double Fps() const { return static_cast<double>(fps_num) / fps_den; }
};

enum class AudioKind { kAac, kPcm, kNone };
enum class ContainerKind { kMp4, kMatroska };

// Everything the command line can ask for.
struct MkrecOptions {
  std::string output;
  ContainerKind container = ContainerKind::kMp4;
  double duration_s = 10.0;
  bool duration_given = false;
  CameraSpec front{640, 360, 30, 1};
  std::optional<CameraSpec> rear = CameraSpec{320, 180, 30, 1};
  AudioKind audio = AudioKind::kAac;
  int front_kbps = 0;  // 0: constant quality instead of a bitrate
  int rear_kbps = 0;
  int gop = 30;
  bool detail = false;  // film grain on every frame: real bitrates, real decoding cost
  int bframes = 0;      // B-frames between references (MP4 then gets an edit list)
  int gps_hz = 1;
  int gsensor_hz = 10;
  bool telemetry = true;
  std::string nmea_log;
  std::string cues_out;
  uint64_t seed = 1;
  // UTC start of the drive in seconds since 1970 (no option sets it; the demo
  // card matches it to each file's name). 2026-12-12 01:15:00 UTC is 10:15 on
  // the dashcam's clock (UTC+9).
  int64_t start_utc = 1797038100;
  // A parked car (motion-mode recordings of the demo card); no option sets it.
  bool parked = false;
  std::string demo_card;  // set: make a demo card folder instead of one recording
};

// Parses the arguments after the program name. On failure returns false and
// sets `error` to one line saying what was wrong.
bool ParseMkrecArguments(const std::vector<std::string>& args, MkrecOptions* options,
                         std::string* error);

// The usage text printed for --help and after an argument error.
const char* MkrecUsage();

// "mp4" or "mkv" (either case) decides the container; anything else is refused.
std::optional<ContainerKind> ContainerForPath(const std::string& path);

}  // namespace vantor
