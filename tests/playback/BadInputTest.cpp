/*
 * Feeds the player damaged or fake recordings and checks that it fails cleanly within a time
 * limit. Damaged inputs come from real recordings: Slice cuts them short, and GarbleCues
 * overwrites the bytes after each NMEA marker. Both are then written to the temporary folder. A
 * single player with two memory surfaces opens each case in turn, runs whatever stages the open
 * allows, and closes before the next case.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "PlaybackFixtures.h"
#include "playback/CVideoPlayer.h"
#include "playback/FillTelemetry.h"

namespace vantor {
namespace {
using test::Recording;
using test::WriteFile;

// Keeps the first fraction of the file: at 0.02, a 100000-byte recording leaves 2000 bytes.
std::string Slice(const std::string& path, double fraction) {
  const std::string bytes = test::ReadWholeFile(path);
  return bytes.substr(0, static_cast<std::size_t>(bytes.size() * fraction));
}

// Every telemetry cue's text overwritten with noise of the same length:
// checksums and G-sensor digits no longer hold.
std::string GarbleCues(const std::string& path) {
  std::string bytes = test::ReadWholeFile(path);
  // A fixed seed makes the noise the same on every run.
  uint32_t seed = 7;
  for (const char* marker : {"$GPRMC", "$GPGGA", "$GPGSV"}) {
    for (std::size_t at = bytes.find(marker); at != std::string::npos;
         at = bytes.find(marker, at + 1)) {
      // The "$" stays; the next 39 bytes, or fewer at the end of the file, become printable
      // characters from 0x20 to 0x7E, so the rest of the marker is overwritten too.
      for (std::size_t i = at + 1; i < at + 40 && i < bytes.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(0x20 + (seed >> 16) % 0x5F);
      }
    }
  }
  return bytes;
}

struct BadCase {
  std::string name;
  std::string path;
};

// Whatever the file, the engine answers in bounded time: Open fails, or the
// duration is 0, or what is left plays.
TEST(BadInput, NeverCrashesOrHangs) {
  const std::string mp4 = Recording("two.mp4", "--duration 2");
  const std::string mkv = Recording("pcm.mkv", "--duration 1 --audio pcm");
  // The index first, then the data: a cut file still has a complete index
  // that points past its end.
  const std::string faststart = test::TempDir() + "/faststart.mp4";
  // Copies the streams unchanged and moves the index to the front of the file.
  ASSERT_EQ(test::RunCommand("ffmpeg -v error -y -i '" + mp4 +
                             "' -map 0 -c copy -movflags +faststart '" + faststart + "'"),
            0);
  const BadCase cases[] = {
      {"empty", WriteFile("empty.mp4", "")},
      {"text", WriteFile("text.mp4", "this is not a recording\n")},
      {"noise", WriteFile("noise.mkv", std::string(4096, '\xA5'))},
      {"mp4 header only", WriteFile("head.mp4", Slice(mp4, 0.02))},
      {"mp4 half", WriteFile("half.mp4", Slice(mp4, 0.5))},
      {"mp4 most", WriteFile("most.mp4", Slice(mp4, 0.9))},
      {"mkv half", WriteFile("half.mkv", Slice(mkv, 0.5))},
      {"mp4 index first, half", WriteFile("fs-half.mp4", Slice(faststart, 0.5))},
      {"mp4 garbled telemetry", WriteFile("garbled.mp4", GarbleCues(mp4))},
      {"mkv garbled telemetry", WriteFile("garbled.mkv", GarbleCues(mkv))},
      {"missing", test::TempDir() + "/does-not-exist.mp4"},
  };
  test::MemorySurface front(160, 90);
  test::MemorySurface rear(160, 90);
  CVideoPlayer player;
  player.Attach(&front, &rear);
  // Close runs whether or not Open succeeded, so each case is timed from open to close. The
  // playback steps run only when a positive duration was read, and the seek goes to its middle.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    if (player.Open(c.path)) {
      CTextData data;
      FillTelemetry(player, data);
      const uint64_t duration = player.DurationMs();
      if (duration > 0) {
        EXPECT_TRUE(player.Play());
        g_usleep(200 * 1000);
        player.Graph()->Pause();
        player.SeekMs(static_cast<int32_t>(duration / 2));
        player.Graph()->FrameStep();
        CapturedFrame f;
        player.CaptureFrame(0, f);
      }
    }
    player.Close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(8));
  }
}

TEST(BadInput, UnreadableFilesDoNotOpen) {
  test::MemorySurface front(160, 90);
  CVideoPlayer player;
  // No rear surface is attached; a failed Open must leave the player without a graph.
  player.Attach(&front, nullptr);
  for (const std::string& path :
       {WriteFile("empty2.mp4", ""), WriteFile("text2.mkv", "plain text"),
        WriteFile("head2.mp4", Slice(Recording("two.mp4", "--duration 2"), 0.02))}) {
    EXPECT_FALSE(player.Open(path)) << path;
    EXPECT_EQ(player.Graph(), nullptr);
  }
}

TEST(BadInput, GarbledTelemetryPlaysWithTheRecordsThatSurvive) {
  const std::string path =
      WriteFile("garbled3.mp4", GarbleCues(Recording("two.mp4", "--duration 2")));
  test::MemorySurface front(160, 90);
  CVideoPlayer player;
  player.Attach(&front, nullptr);
  ASSERT_TRUE(player.Open(path));
  // Only the bytes after the NMEA markers changed, so the duration still reads 2000 ms. The
  // G-sensor series survives, while no GPS fix passes.
  EXPECT_EQ(player.DurationMs(), 2000u);
  CTextData data;
  FillTelemetry(player, data);
  EXPECT_TRUE(data.gpsSeries().empty());       // every fix lost its checksum
  EXPECT_FALSE(data.gsensorSeries().empty());  // samples were not touched
}

}  // namespace
}  // namespace vantor
