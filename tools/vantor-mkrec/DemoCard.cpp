/*
 * Writes a demo memory card. It creates the four category folders, then turns each row of
 * kRecordings into MkrecOptions and calls MakeRecording, and last writes a default settings file
 * through DeviceRecord. Each file's name and start time come from the same local timestamp string,
 * and UtcOf turns that string into the UTC start handed to the recording. The first failure stops
 * the run, with the failing file's name put before the error.
 */
#include "tools/vantor-mkrec/DemoCard.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "device/DeviceRecord.h"
#include "tools/vantor-mkrec/MkrecOptions.h"
#include "tools/vantor-mkrec/RecordingJob.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kZoneSeconds = 9 * 3600;  // the dashcam's clock runs at UTC+9

// `letter` ends the file name, `rear` false makes a front-camera-only recording, and `audio` picks
// the sound codec or none.
struct DemoRecording {
  const char* folder;
  char letter;
  const char* local_start;  // YYYYMMDDhhmmss on the dashcam's clock
  const char* extension;
  AudioKind audio;
  bool rear;
};

// A morning drive recorded in 4 s pieces, an event during it, two manual
// clips, and two motion clips while parked at noon.
constexpr DemoRecording kRecordings[] = {
    {"NORMAL", 'N', "20261212101500", "mp4", AudioKind::kAac, true},
    {"NORMAL", 'N', "20261212101504", "mp4", AudioKind::kAac, true},
    {"NORMAL", 'N', "20261212101508", "mp4", AudioKind::kAac, true},
    {"NORMAL", 'N', "20261212101512", "mp4", AudioKind::kPcm, true},
    {"NORMAL", 'N', "20261212101516", "mp4", AudioKind::kAac, true},
    {"EVENT", 'E', "20261212101509", "mp4", AudioKind::kAac, true},
    {"EVENT", 'E', "20261212101742", "mkv", AudioKind::kAac, true},
    {"EVENT", 'E', "20261212102015", "mp4", AudioKind::kAac, true},
    {"MANUAL", 'M', "20261212101630", "mp4", AudioKind::kAac, true},
    {"MANUAL", 'M', "20261212101851", "mkv", AudioKind::kPcm, true},
    {"MOTION", 'P', "20261212140312", "mp4", AudioKind::kNone, false},
    {"MOTION", 'P', "20261212141547", "mp4", AudioKind::kAac, true},
};

// Seconds since 1970 of a YYYYMMDDhhmmss on the dashcam's clock.
int64_t UtcOf(const char* local) {
  // sscanf's field widths split the 14 digits. timegm reads the result as UTC, and subtracting
  // kZoneSeconds turns the dashcam's clock into real UTC: a local 10:15:00 becomes 01:15:00 UTC on
  // the same day.
  std::tm tm{};
  std::sscanf(local, "%4d%2d%2d%2d%2d%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
              &tm.tm_min, &tm.tm_sec);
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<int64_t>(timegm(&tm)) - kZoneSeconds;
}

}  // namespace

bool MakeDemoCard(const std::string& dir, uint64_t seed, std::string* error) {
  std::error_code ec;
  // create_directories also succeeds on folders that already exist, so the card can be written
  // into an existing directory.
  for (const char* folder : {"NORMAL", "EVENT", "MANUAL", "MOTION"}) {
    fs::create_directories(fs::path(dir) / folder, ec);
    if (ec) {
      *error = "cannot create " + (fs::path(dir) / folder).string() + ": " + ec.message();
      return false;
    }
  }
  uint64_t index = 0;
  for (const DemoRecording& rec : kRecordings) {
    const std::string local = rec.local_start;
    // For example, a start ending in 101500 in NORMAL becomes REC_<first eight
    // digits>_101500_N.mp4.
    const std::string name = "REC_" + local.substr(0, 8) + "_" + local.substr(8) + "_" +
                             rec.letter + "." + rec.extension;
    MkrecOptions options;
    options.output = (fs::path(dir) / rec.folder / name).string();
    // Every extension in the table is mp4 or mkv, and the optional is dereferenced on that basis.
    options.container = *ContainerForPath(options.output);
    options.duration_s = 4;
    options.front = CameraSpec{640, 360, 30, 1};
    options.rear = rec.rear ? std::optional<CameraSpec>(CameraSpec{320, 180, 30, 1}) : std::nullopt;
    options.audio = rec.audio;
    // Each recording gets its own seed: seed 7 gives 700, 701, … 711 across the 12 rows.
    options.seed = seed * 100 + index++;
    options.start_utc = UtcOf(rec.local_start);
    // Only the recordings in the MOTION folder are marked as parked.
    options.parked = std::string(rec.folder) == "MOTION";
    if (!MakeRecording(options, error)) {
      *error = name + ": " + *error;
      return false;
    }
  }
  DeviceRecord device;
  const std::string settings = (fs::path(dir) / "DASHCAM.CFG").string();
  // The settings file is written only after every recording has succeeded.
  if (!device.SetupForModel("KTDV-001") || !device.WriteSettingsFile(settings)) {
    *error = "cannot write the settings file " + settings;
    return false;
  }
  return true;
}

}  // namespace vantor
