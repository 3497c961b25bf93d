/*
 * Opens a recording through CStreamParseFilter, fills its telemetry with FillTelemetry, and
 * renders the result in one of five forms: JSON, a plain summary, GPS CSV, G-sensor CSV or a GPX
 * track. InspectRecording must succeed before any writer is given the InspectedRecording. Video
 * streams are named by their order among the video streams only: the first is front, the second
 * rear, any further one unused. Floating-point values pass through FormatDouble, so each form
 * writes them in the same way.
 */
#include "InspectReport.h"

#include <gst/gst.h>

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "playback/CStreamParseFilter.h"
#include "playback/FillTelemetry.h"
#include "telemetry/Degrees.h"

namespace vantor {

std::string FormatDouble(double v) {
  char buf[64];
  // Seventeen significant digits let any double be read back exactly. "nan" is returned only when
  // to_chars reports an error.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

bool InspectRecording(const std::string& path, InspectedRecording& out, std::string& error) {
  // GStreamer is initialized on the first call only; later calls find it already initialized.
  if (!gst_is_initialized())
    gst_init(nullptr, nullptr);
  CStreamParseFilter filter;
  filter.SetTextOption(1);
  // Load's result is checked through MediaFailed. On failure `out` is left unfilled and only
  // `error` is set.
  if (MediaFailed(filter.Load(path))) {
    error = "cannot read " + path + ": not an MP4 or Matroska recording the player can open";
    return false;
  }
  out.info = filter.Info();
  // The telemetry is read from the same loaded filter that supplied the stream info.
  FillTelemetry(&filter, out.telemetry);
  return true;
}

namespace {

const char* Role(int index) {
  return index == 0 ? "front" : index == 1 ? "rear" : "unused";
}

}  // namespace

void WriteJson(std::ostream& out, const InspectedRecording& rec) {
  nlohmann::ordered_json j;
  j["container"] = rec.info.container;
  j["durationMs"] = rec.info.duration_ms;
  j["video"] = nlohmann::ordered_json::array();
  // Audio stays JSON null when there is no audio stream. Only the first audio stream is reported;
  // later ones are skipped by the is_null test.
  nlohmann::ordered_json audio = nullptr;
  int videos = 0;
  for (const ProbedStream& s : rec.info.streams) {
    if (s.kind == ProbedStream::Kind::Video) {
      nlohmann::ordered_json v;
      v["width"] = s.width;
      v["height"] = s.height;
      v["fps"] = s.fps;
      // `videos` counts video streams only, so an audio stream placed between them does not shift
      // the roles.
      v["role"] = Role(videos++);
      j["video"].push_back(v);
    } else if (s.kind == ProbedStream::Kind::Audio && audio.is_null()) {
      audio = nlohmann::ordered_json::object();
      audio["codec"] = s.codec;
      audio["pcm"] = s.pcm;
    }
  }
  j["audio"] = audio;
  // The JSON gives only the number of GPS and G-sensor samples; the CSV modes give the samples
  // themselves.
  j["telemetry"] = {{"gps", rec.telemetry.gpsSeries().size()},
                    {"gsensor", rec.telemetry.gsensorSeries().size()}};
  out << j.dump(2) << "\n";
}

void WriteSummary(std::ostream& out, const InspectedRecording& rec) {
  out << "container: " << rec.info.container << "\n";
  out << "duration: " << rec.info.duration_ms << " ms\n";
  int videos = 0;
  for (const ProbedStream& s : rec.info.streams) {
    if (s.kind == ProbedStream::Kind::Video) {
      out << "video " << Role(videos++) << ": " << s.codec << " " << s.width << "x" << s.height
          << " @ " << FormatDouble(s.fps) << " fps\n";
    } else if (s.kind == ProbedStream::Kind::Audio) {
      // Unlike the JSON, the summary lists every audio stream.
      out << "audio: " << s.codec << (s.pcm ? " (PCM)" : "") << "\n";
    }
  }
  out << "telemetry: " << rec.telemetry.gpsSeries().size() << " GPS fixes, "
      << rec.telemetry.gsensorSeries().size() << " G-sensor samples\n";
}

void WriteGpsCsv(std::ostream& out, const CTextData& data) {
  out << "year,month,day,hour,minute,second,valid,latitude,longitude,speed,course,stamp\n";
  // Latitude and longitude are written as the record stores them, without the decimal-degree
  // conversion that the GPX applies.
  for (const CGPSData& g : data.gpsSeries()) {
    out << g.year << ',' << g.month << ',' << g.day << ',' << g.hour << ',' << g.minute << ','
        << g.second << ',' << g.valid << ',' << FormatDouble(g.latitude) << ','
        << FormatDouble(g.longitude) << ',' << FormatDouble(g.speed) << ','
        << FormatDouble(g.course) << ',' << g.stamp << "\n";
  }
}

void WriteGSensorCsv(std::ostream& out, const CTextData& data) {
  out << "x,y,z,stamp\n";
  for (const CGSensorData& s : data.gsensorSeries())
    out << s.x << ',' << s.y << ',' << s.z << ',' << s.stamp << "\n";
}

void WriteGpx(std::ostream& out, const CTextData& data) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"vantor-inspect\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "  <trk>\n    <trkseg>\n";
  for (const CGPSData& g : data.gpsSeries()) {
    // Fixes whose valid flag is anything other than 1 are left out of the track.
    if (g.valid != 1)
      continue;
    // The record's hour carries the dashcam's +9 hours; GPX times are UTC.
    // Two-digit years pivot at 80, as NMEA receivers count them.
    const int year = g.year < 80 ? 2000 + g.year : 1900 + g.year;
    char time[64];
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, g.month, g.day,
                  g.hour - 9, g.minute, g.second);
    out << "      <trkpt lat=\"" << FormatDouble(ToDecimalDegrees(g.latitude)) << "\" lon=\""
        << FormatDouble(ToDecimalDegrees(g.longitude)) << "\"><time>" << time
        << "</time></trkpt>\n";
  }
  // The closing tags are written even when no fix passed, so a recording without valid fixes still
  // gives a complete, empty track.
  out << "    </trkseg>\n  </trk>\n</gpx>\n";
}

}  // namespace vantor
