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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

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
  gst_init(nullptr, nullptr);
  CStreamParseFilter filter;
  ASSERT_EQ(filter.Load(path), S_OK);
  CTextData data;
  FillTelemetry(&filter, data);

  std::string out;
  ASSERT_EQ(RunCommand("LC_ALL=de_DE.UTF-8 " + Inspect() + " '" + path + "' --gps", &out), 0);
  auto lines = Lines(out);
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

TEST(Inspect, GpxHoldsTheValidFixesInDecimalDegrees) {
  const std::string path = Recording("two.mp4", "--duration 2");
  const std::string gpx = test::TempDir() + "/track.gpx";
  ASSERT_EQ(RunCommand(Inspect() + " '" + path + "' --gpx '" + gpx + "'"), 0);
  const std::string text = test::ReadWholeFile(gpx);
  EXPECT_NE(text.find("<gpx version=\"1.1\""), std::string::npos);
  std::size_t points = 0;
  for (std::size_t at = text.find("<trkpt"); at != std::string::npos;
       at = text.find("<trkpt", at + 1))
    ++points;
  EXPECT_EQ(points, 2u);
  // The recording starts 2026-12-11 23:15:00 UTC near 37.55 N 126.99 E.
  EXPECT_NE(text.find("<time>2026-12-11T23:15:00Z</time>"), std::string::npos);
  const std::size_t lat = text.find("lat=\"");
  ASSERT_NE(lat, std::string::npos);
  EXPECT_NEAR(std::stod(text.substr(lat + 5)), 37.55, 0.01);
}

TEST(Inspect, UnreadableFileGivesOneLineAndFailure) {
  const std::string bad = test::WriteFile("bad.mp4", "not a video");
  std::string out;
  const int rc = RunCommand(Inspect() + " '" + bad + "' --json 2>&1", &out);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(Lines(out).size(), 1u) << out;
  EXPECT_NE(out.find("cannot read"), std::string::npos);
  EXPECT_NE(RunCommand(Inspect() + " 2>/dev/null"), 0);
}

}  // namespace
}  // namespace vantor
