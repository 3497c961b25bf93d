/*
 * Turns parsed options into a finished recording file. BuildCues collects the telemetry cues,
 * either from an NMEA log or from a RouteGenerator drive, and adds synthesized G-sensor cues. It
 * then orders them and drops those past the end; it can also set the duration, so MakeRecording
 * runs it on its own copy of the options before anything is written. MakeRecording writes through
 * RecordingWriter to a hidden temporary file, remuxes and checks it for Matroska, and renames the
 * result onto the output. TemporaryFiles deletes each name it was given when MakeRecording
 * returns, on success or failure.
 */
#include "tools/vantor-mkrec/RecordingJob.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/vantor-mkrec/GSensorSynth.h"
#include "tools/vantor-mkrec/MatroskaRemux.h"
#include "tools/vantor-mkrec/NmeaLog.h"
#include "tools/vantor-mkrec/RecordingWriter.h"
#include "tools/vantor-mkrec/RouteGenerator.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// A name beside `output` that no recording list picks up (hidden, no
// recording extension), unique to this process.
std::string TemporaryName(const std::string& output, const std::string& suffix) {
  const fs::path path(output);
  // Example: output "/rec/a.mp4", pid 4242 and suffix ".remux" give "/rec/.a.mp4.4242.remux.part".
  const std::string name =
      "." + path.filename().string() + "." + std::to_string(getpid()) + suffix + ".part";
  return (path.parent_path() / name).string();
}

// Removes the temporary files it holds when it goes (after a successful
// rename the finished one is gone already).
class TemporaryFiles {
 public:
  void Add(const std::string& path) { paths_.push_back(path); }
  ~TemporaryFiles() {
    for (const std::string& path : paths_) {
      // The error_code overload keeps a file that is already gone, such as one renamed onto the
      // output, from throwing out of the destructor.
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

bool BuildCues(MkrecOptions* settings, std::vector<TelemetryCue>* cues, std::string* error) {
  MkrecOptions& options = *settings;
  cues->clear();
  // With telemetry off the cue list stays empty and the duration is left as given.
  if (!options.telemetry) {
    return true;
  }
  std::vector<MotionSample> motion;
  if (!options.nmea_log.empty()) {
    NmeaLog log;
    if (!log.Load(options.nmea_log, error)) {
      return false;
    }
    *cues = log.Cues();
    motion = log.Motion();
    // A duration given on the command line wins over the log's length, and the trim below then
    // cuts the later cues.
    if (!options.duration_given) {
      options.duration_s = log.LengthSeconds();
    }
    if (log.SkippedLines() > 0) {
      std::fprintf(stderr, "vantor-mkrec: left out %d lines of %s that are not UTF-8 text\n",
                   log.SkippedLines(), options.nmea_log.c_str());
    }
  } else {
    DriveSettings drive;
    drive.duration_s = options.duration_s;
    drive.gps_hz = options.gps_hz;
    drive.seed = options.seed;
    drive.start_utc = options.start_utc;
    drive.parked = options.parked;
    RouteGenerator route(drive);
    *cues = route.GpsCues();
    motion = route.Motion();
  }
  std::vector<TelemetryCue> gsensor =
      SynthesizeGSensor(motion, options.duration_s, options.gsensor_hz, options.seed);
  cues->insert(cues->end(), gsensor.begin(), gsensor.end());
  // OrderCues can push colliding cues 1 ms later, so the trim comes after the ordering.
  OrderCues(cues);

  // Example: 9.9996 s gives llround(9999.6) = 10000 ms.
  const auto end_ms = static_cast<int64_t>(std::llround(options.duration_s * 1000));
  size_t kept = 0;
  // Because the cues are sorted, the first cue at or after end_ms ends the kept prefix; a cue
  // starting exactly at end_ms is dropped.
  while (kept < cues->size() && (*cues)[kept].ms < end_ms) {
    ++kept;
  }
  if (kept < cues->size() && !options.nmea_log.empty()) {
    std::fprintf(stderr, "vantor-mkrec: %zu cues of %s lie past the end of the recording\n",
                 cues->size() - kept, options.nmea_log.c_str());
  }
  cues->resize(kept);
  return true;
}

bool MakeRecording(const MkrecOptions& requested, std::string* error) {
  // Copied because BuildCues may replace the duration.
  MkrecOptions options = requested;
  std::vector<TelemetryCue> cues;
  if (!BuildCues(&options, &cues, error)) {
    return false;
  }
  TemporaryFiles temporary;
  const bool matroska = options.container == ContainerKind::kMatroska;
  const std::string muxed = TemporaryName(options.output, "");
  temporary.Add(muxed);
  // PCM sound forces the QuickTime muxer; all other non-Matroska recordings use mp4.
  const char* format = matroska ? "matroska" : options.audio == AudioKind::kPcm ? "mov" : "mp4";
  RecordingWriter writer(options, options.telemetry ? &cues : nullptr);
  if (!writer.Write(muxed, format, error)) {
    return false;
  }
  // For Matroska the remuxed file is the one renamed, and the raw muxed file is left for
  // TemporaryFiles to delete.
  std::string finished = muxed;
  if (matroska) {
    finished = TemporaryName(options.output, ".remux");
    temporary.Add(finished);
    if (!RemuxWithMkvmerge(muxed, finished, error) ||
        !CheckMatroskaCues(finished, options.telemetry ? &cues : nullptr, error)) {
      return false;
    }
  }
  std::error_code ec;
  // The temporary file sits in the output's directory, so this is a rename within one directory.
  fs::rename(finished, options.output, ec);
  if (ec) {
    *error = "cannot rename the finished recording to " + options.output + ": " + ec.message();
    return false;
  }
  // The JSON list is written only after the rename, so a failure here returns false with the
  // recording already under the output name.
  if (!options.cues_out.empty() && !WriteCuesJson(cues, options.cues_out, error)) {
    return false;
  }
  return true;
}

}  // namespace vantor
