/*
 * Checks how recorded text cues become telemetry records. NormalizeCue's keep, drop and trim rules
 * are checked cue by cue. NextText on CStreamParseFilter is checked against generated mp4 and mkv
 * recordings, whose expected records ExpectedRecords rebuilds from the JSON cue list the writer
 * emits, using the same rules. CTextTrackReader is checked on a recording without a text track.
 * FillTelemetry's retry bound is checked against FlakyText, a scripted IStreamText.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PlaybackFixtures.h"
#include "playback/CStreamParseFilter.h"
#include "playback/CTextTrackReader.h"
#include "playback/FillTelemetry.h"
#include "playback/TextRecordFormat.h"

namespace vantor {
namespace {
using test::Recording;

struct CueCase {
  const char* cue;
  std::optional<std::string> record;
};

TEST(TextRecordFormat, CuesBecomeRecordsOrAreDropped) {
  const std::string rmc = "GPRMC,081836.000,A,3751.6500,S,14507.3600,E,000.0,360.0,130998,,,A*79";
  // Each row pairs a raw cue with the record it must become, or nullopt when dropped. The RMC
  // sentence loses its leading "$" and any trailing CR LF. The same sentence with a different,
  // one-digit or non-hex suffix after "*" is dropped, and so are other NMEA sentence types. "M"
  // plus exactly six hex digits becomes "M" and three raw bytes. Other text passes unchanged
  // unless it is empty or only a line break.
  const CueCase cases[] = {
      {"$GPRMC,081836.000,A,3751.6500,S,14507.3600,E,000.0,360.0,130998,,,A*79", rmc},
      {"$GPRMC,081836.000,A,3751.6500,S,14507.3600,E,000.0,360.0,130998,,,A*5E", std::nullopt},
      {"$GPRMC,081836.000,A,3751.6500,S,14507.3600,E,000.0,360.0,130998,,,A*5", std::nullopt},
      {"$GPRMC,081836.000,A,3751.6500,S,14507.3600,E,000.0,360.0,130998,,,A*ZZ", std::nullopt},
      {"$GNRMC,1,A,2", "GNRMC,1,A,2"},  // no checksum: kept
      {"$GPRMC,081836.000,A,3751.6500,S,14507.3600,E,000.0,360.0,130998,,,A*79\r\n", rmc},
      {"$GPGGA,231500.000,3733.1865,N,12659.8499,E,1,07,0.9,38.0,M,18.5,M,,*6B", std::nullopt},
      {"$PMTK001,604,3*32", std::nullopt},
      {"$GPRMCX,1", std::nullopt},
      {"M807F90", std::string("M\x80\x7F\x90", 4)},
      {"M00ffAb", std::string("M\x00\xFF\xAB", 4)},
      {"M807F9", std::nullopt},
      {"M807F900", std::nullopt},
      {"M80 F90", std::nullopt},
      {"Motion", std::nullopt},
      {"hello world", "hello world"},
      {"", std::nullopt},
      {"\r\n", std::nullopt},
  };
  for (const CueCase& c : cases)
    EXPECT_EQ(NormalizeCue(c.cue), c.record) << c.cue;
  // An over-long cue is truncated rather than dropped, to one byte less than kMaxTextRecordBytes.
  const std::string long_cue(3000, 'x');
  EXPECT_EQ(NormalizeCue(long_cue)->size(), kMaxTextRecordBytes - 1);
}

// The records the text track should give back for the cues vantor-mkrec
// says it wrote: fixes without "$", G-sensor bytes, nothing else NMEA.
std::vector<TextRecord> ExpectedRecords(const std::string& cues_json) {
  std::vector<TextRecord> out;
  const auto j = nlohmann::json::parse(test::ReadWholeFile(cues_json));
  for (const auto& cue : j.at("cues")) {
    const std::string text = cue.at("text");
    const int32_t ms = cue.at("ms");
    // A "$" cue is expected only when characters 3 to 5 read "RMC", after the "$" and a two-letter
    // talker. The record is the cue without its "$".
    if (text.rfind("$", 0) == 0) {
      if (text.compare(3, 3, "RMC") == 0)
        out.push_back({ms, text.substr(1)});
    } else if (text.rfind("M", 0) == 0) {
      // Each hex pair at offsets 1, 3 and 5 becomes one byte, e.g. "M807F90" gives "M" followed by
      // 0x80, 0x7F and 0x90.
      std::string bytes = "M";
      for (int i = 1; i < 7; i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
      out.push_back({ms, bytes});
    } else {
      out.push_back({ms, text});
    }
  }
  return out;
}

class TelemetryTrack : public ::testing::TestWithParam<const char*> {};

TEST_P(TelemetryTrack, NextTextHandsOutExactlyWhatWasWrittenInTimeOrder) {
  const std::string ext = GetParam();
  const std::string cues = test::TempDir() + "/cues-" + ext + ".json";
  // Matroska with PCM sound: the writer's AAC priming shifts its own cue check.
  const std::string audio = ext == "mkv" ? " --audio pcm" : "";
  const std::string path =
      Recording("cues." + ext, "--duration 3" + audio + " --cues-out '" + cues + "'");
  const auto expected = ExpectedRecords(cues);
  // Requiring more than 30 records keeps an empty or nearly empty cue list from making the
  // comparison below pass trivially.
  ASSERT_GT(expected.size(), 30u);

  gst_init(nullptr, nullptr);
  CStreamParseFilter filter;
  ASSERT_EQ(filter.Load(path), S_OK);
  std::vector<TextRecord> got;
  // Pulls records until kTextNoMoreRecords. Each call gets a zeroed buffer with size set to its
  // capacity. Size comes back as the record length, and stamp as the time compared with the cue's
  // ms.
  for (;;) {
    char buffer[1024] = {};
    uint32_t size = sizeof buffer;
    uint32_t stamp = 0;
    const MediaResult r = filter.NextText(buffer, &size, &stamp);
    if (r == kTextNoMoreRecords)
      break;
    ASSERT_EQ(r, S_OK);
    got.push_back({static_cast<int32_t>(stamp), std::string(buffer, size)});
  }
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].stamp, expected[i].stamp) << i;
    EXPECT_EQ(got[i].bytes, expected[i].bytes) << i;
  }
  // Once drained it stays drained.
  char buffer[1024] = {};
  uint32_t size = sizeof buffer;
  uint32_t stamp = 0;
  EXPECT_EQ(filter.NextText(buffer, &size, &stamp), kTextNoMoreRecords);
  // A null buffer still yields E_POINTER after draining, so the argument check comes before the
  // end-of-records answer.
  EXPECT_EQ(filter.NextText(nullptr, &size, &stamp), E_POINTER);
}

INSTANTIATE_TEST_SUITE_P(Containers, TelemetryTrack, ::testing::Values("mp4", "mkv"));

TEST(TextTrackReader, RecordingWithoutTextTrackHasNoRecords) {
  // Seeded with one record, so an empty result shows that ReadAll clears the vector instead of
  // only appending.
  std::vector<TextRecord> records{{1, "x"}};
  EXPECT_TRUE(
      CTextTrackReader::ReadAll(Recording("notext.mp4", "--duration 1 --no-telemetry"), records));
  EXPECT_TRUE(records.empty());
}

// A text interface that fails now and then: the filling goes on after a
// bounded number of failures in a row and stops after more.
class FlakyText final : public IStreamText {
 public:
  explicit FlakyText(std::vector<MediaResult> script) : script_(std::move(script)) {}
  void SetTextOption(uint8_t) override {}
  // Returns the script's results one per call and counts every call. Past the end of the script it
  // reports kTextNoMoreRecords. On S_OK it writes a four-byte "M" record stamped 100 times the
  // number of entries consumed, so the first entry stamps 100.
  MediaResult NextText(char* buffer, uint32_t* size, uint32_t* stamp) override {
    ++calls_;
    if (next_ >= script_.size())
      return kTextNoMoreRecords;
    const MediaResult r = script_[next_++];
    if (r == S_OK) {
      std::memcpy(buffer, "M\x80\x7F\x90", 4);
      *size = 4;
      *stamp = static_cast<uint32_t>(next_ * 100);
    }
    return r;
  }
  int calls_ = 0;

 private:
  std::vector<MediaResult> script_;
  std::size_t next_ = 0;
};

TEST(FillTelemetry, RetriesABoundedNumberOfTimesAfterFailures) {
  CTextData data;
  data.AddGSensor(CGSensorData{});
  FlakyText recovering({S_OK, E_FAIL, E_FAIL, E_FAIL, S_OK, S_OK});
  // Three failures in a row stay within the bound, so all three successes are kept. The series
  // holds only these three, so the CGSensorData added above was replaced.
  EXPECT_EQ(FillTelemetry(&recovering, data), 3);
  ASSERT_EQ(data.gsensorSeries().size(), 3u);
  EXPECT_EQ(data.gsensorSeries().front().y, 1);
  EXPECT_EQ(data.gsensorSeries().front().stamp, 100);

  // One success, then failures: the fill stops after the success call plus kTelemetryRetries + 1
  // failing calls, and keeps the one record.
  std::vector<MediaResult> endless(100, E_FAIL);
  endless.insert(endless.begin(), S_OK);
  FlakyText broken(endless);
  EXPECT_EQ(FillTelemetry(&broken, data), 1);
  EXPECT_EQ(broken.calls_, 2 + kTelemetryRetries);

  // A null interface gives 0 records and still empties the series filled above.
  EXPECT_EQ(FillTelemetry(static_cast<IStreamText*>(nullptr), data), 0);
  EXPECT_TRUE(data.gsensorSeries().empty());
}

}  // namespace
}  // namespace vantor
