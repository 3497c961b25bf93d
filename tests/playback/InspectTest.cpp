/*
 * Runs the vantor-inspect tool on recordings made by vantor-mkrec and checks its JSON, CSV and GPX
 * output. The CSV test also loads the same file through CStreamParseFilter and FillTelemetry, so
 * the tool and the player are held to the same records. The other tests compare against expected
 * values written out here. RunCommand captures only standard output unless a command redirects
 * standard error into it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "PlaybackFixtures.h"
#include "playback/CStreamParseFilter.h"
#include "playback/FillTelemetry.h"

namespace vantor {
namespace {
using test::Inspect;
using test::Recording;
using test::RunCommand;

// getline yields no empty entry for a final newline, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The parsed output must equal each expected object exactly, so an extra or missing key fails.
// Counts follow the recording options: 3 s at --gsensor-hz 5 gives 15 G-sensor samples, and
// --audio none reports audio as null.
TEST(Inspect, JsonDescribesStreamsAndTelemetry) {
  struct Case {
    const char* file;
    const char* args;
    nlohmann::json expected;
  };
  const Case cases[] = {
      {"two.mp4",
       "--duration 2",
       {{"container", "mp4"},
        {"durationMs", 2000},
        {"video",
         {{{"width", 640}, {"height", 360}, {"fps", 30.0}, {"role", "front"}},
          {{"width", 320}, {"height", 180}, {"fps", 30.0}, {"role", "rear"}}}},
        {"audio", {{"codec", "aac"}, {"pcm", false}}},
        {"telemetry", {{"gps", 2}, {"gsensor", 20}}}}},
      {"inspect.mkv",
       "--duration 3 --front 320x240@25 --no-rear --audio pcm --gsensor-hz 5",
       {{"container", "matroska"},
        {"durationMs", 3000},
        {"video", {{{"width", 320}, {"height", 240}, {"fps", 25.0}, {"role", "front"}}}},
        {"audio", {{"codec", "pcm_s16le"}, {"pcm", true}}},
        {"telemetry", {{"gps", 3}, {"gsensor", 15}}}}},
      {"quiet.mp4",
       "--duration 1 --audio none --no-telemetry",
       {{"container", "mp4"},
        {"durationMs", 1000},
        {"video",
         {{{"width", 640}, {"height", 360}, {"fps", 30.0}, {"role", "front"}},
          {{"width", 320}, {"height", 180}, {"fps", 30.0}, {"role", "rear"}}}},
        {"audio", nullptr},
        {"telemetry", {{"gps", 0}, {"gsensor", 0}}}}},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(RunCommand(Inspect() + " '" + Recording(c.file, c.args) + "' --json", &out), 0);
    EXPECT_EQ(nlohmann::json::parse(out), c.expected) << c.file;
  }
}

TEST(Inspect, CsvSeriesMatchWhatThePlayerReads) {
  const std::string path = Recording("two.mp4", "--duration 2");
  // GStreamer must be initialised in this process before the filter loads a file.
  gst_init(nullptr, nullptr);
  CStreamParseFilter filter;
  ASSERT_EQ(filter.Load(path), S_OK);
  CTextData data;
  FillTelemetry(&filter, data);

  std::string out;
  // Under a German locale, whose decimal separator is a comma, the tool must still print the same
  // text as the %.17g line built below, which keeps every digit of each double.
  ASSERT_EQ(RunCommand("LC_ALL=de_DE.UTF-8 " + Inspect() + " '" + path + "' --gps", &out), 0);
  auto lines = Lines(out);
  // One header line plus one line per record the player read.
  ASSERT_EQ(lines.size(), data.gpsSeries().size() + 1);
  EXPECT_EQ(lines[0],
            "year,month,day,hour,minute,second,valid,latitude,longitude,speed,course,stamp");
  const CGPSData& g = data.gpsSeries().back();
  char expected[512];
  std::snprintf(expected, sizeof expected, "%d,%d,%d,%d,%d,%d,%d,%.17g,%.17g,%.17g,%.17g,%d",
                g.year, g.month, g.day, g.hour, g.minute, g.second, g.valid, g.latitude,
                g.longitude, g.speed, g.course, g.stamp);
  EXPECT_EQ(lines.back(), expected);

  ASSERT_EQ(RunCommand(Inspect() + " '" + path + "' --gsensor", &out), 0);
  lines = Lines(out);
  ASSERT_EQ(lines.size(), data.gsensorSeries().size() + 1);
  EXPECT_EQ(lines[0], "x,y,z,stamp");
  const CGSensorData& s = data.gsensorSeries().front();
  EXPECT_EQ(lines[1], std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.z) +
                          "," + std::to_string(s.stamp));
}

// The two V fixes carry no position and must be left out, leaving two track points.
TEST(Inspect, GpxHoldsTheValidFixesInDecimalDegrees) {
  // A route that starts with two fixes without a position, then valid ones.
  const std::string nmea =
      test::WriteFile("route.nmea",
                      "$GPRMC,081830.000,V,,,,,,,130998,,,N*45\n"
                      "$GPRMC,081831.000,V,,,,,,,130998,,,N*44\n"
                      "$GPRMC,081832.000,A,3751.6500,S,14507.3600,E,010.0,090.0,130998,,,A*70\n"
                      "$GPRMC,081833.000,A,3751.6400,S,14507.3700,E,010.0,090.0,130998,,,A*71\n");
  const std::string path = Recording("route.mp4", "--nmea '" + nmea + "' --no-rear");
  const std::string gpx = test::TempDir() + "/track.gpx";
  ASSERT_EQ(RunCommand(Inspect() + " '" + path + "' --gpx '" + gpx + "'"), 0);
  const std::string text = test::ReadWholeFile(gpx);
  EXPECT_NE(text.find("<gpx version=\"1.1\""), std::string::npos);
  std::vector<std::string> points;
  // Each point is cut from "<trkpt" up to its closing tag.
  for (std::size_t at = text.find("<trkpt"); at != std::string::npos;
       at = text.find("<trkpt", at + 1))
    points.push_back(text.substr(at, text.find("</trkpt>", at) - at));
  ASSERT_EQ(points.size(), 2u) << text;
  // 37 deg 51.65 min south = -37.860833..., 145 deg 7.36 min east.
  EXPECT_NE(points[0].find("lat=\"-37.86083333333333"), std::string::npos) << points[0];
  EXPECT_NE(points[0].find("lon=\"145.12266666666"), std::string::npos) << points[0];
  EXPECT_NE(points[0].find("<time>1998-09-13T08:18:32Z</time>"), std::string::npos) << points[0];
}

TEST(Inspect, UnreadableFileGivesOneLineAndFailure) {
  const std::string bad = test::WriteFile("bad.mp4", "not a video");
  std::string out;
  // Standard error is merged in, so the whole answer is the single "cannot read" line.
  const int rc = RunCommand(Inspect() + " '" + bad + "' --json 2>&1", &out);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(Lines(out).size(), 1u) << out;
  EXPECT_NE(out.find("cannot read"), std::string::npos);
  // Running without a file argument also fails.
  EXPECT_NE(RunCommand(Inspect() + " 2>/dev/null"), 0);
}

}  // namespace
}  // namespace vantor
