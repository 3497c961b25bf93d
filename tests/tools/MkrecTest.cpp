// Runs the built vantor-mkrec and reads what it wrote back with ffprobe,
// ffmpeg and mkvmerge: streams, telemetry cues against --cues-out, the frame
// code in decoded pictures, seeking in Matroska, NMEA logs, argument errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/device/TestFiles.h"
#include "tests/tools/ToolRun.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadBytes;
using testing::ReadText;
using testing::RunTool;
using testing::Shell;
using testing::TempDir;
using testing::ToolRun;

// Each test starts the tool only through this wrapper, so the tool's name is fixed here and
// callers pass just the argument string.
ToolRun Mkrec(const TempDir& dir, const std::string& args) {
  return RunTool(dir, "vantor-mkrec", args);
}

// A non-zero ffprobe exit is recorded as a non-fatal failure so the test goes on. Parsing with
// exceptions off gives a discarded value instead of throwing when ffprobe prints nothing usable.
json Probe(const TempDir& dir, const std::string& args) {
  const ToolRun run = Shell(dir, "ffprobe -v error -of json " + args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return json::parse(run.out, nullptr, false);
}

// Returns the "cues" array of the file written by --cues-out. The tests read an "ms" time and a
// "text" string from each cue, in file order.
json Cues(const std::string& path) {
  return json::parse(ReadText(path), nullptr, false)["cues"];
}

// The bytes of ffprobe's hex dump ("00000000: 0048 2447 ...  .H$G...").
std::string FromHexDump(const std::string& dump) {
  std::string bytes;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    // Lines without ": ", such as a blank last line, hold no bytes and are skipped.
    const size_t start = line.find(": ");
    if (start == std::string::npos) {
      continue;
    }
    // The hex column ends at the double space before the ASCII column. For example, "00000000:
    // 0048 2447  .H$G" gives "0048 2447", then digits "00482447", then bytes 00 48 24 47.
    const std::string hex = line.substr(start + 2, line.find("  ", start + 2) - start - 2);
    std::string digits;
    for (char c : hex) {
      if (c != ' ') {
        digits += c;
      }
    }
    // Digits are taken in pairs, and a lone trailing digit is dropped.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
      bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
  }
  return bytes;
}

// Decodes frame `n` of video stream `stream` (0 front, 1 rear) to 8-bit grey
// and reads the 16-block frame code from the top band.
int FrameCode(const TempDir& dir, const std::string& file, int stream, int n, int width, int height,
              const std::string& seek = "") {
  const std::string raw = dir.File("frame.gray");
  // Without a seek, the select filter picks picture n by its index, and the comma is escaped for
  // the filter parser. With a seek, the -ss goes before -i and no select is added, so the first
  // picture after the seek point is read and n is not used.
  const std::string select = seek.empty() ? " -vf 'select=eq(n\\," + std::to_string(n) + ")'" : "";
  const ToolRun run = Shell(dir, "ffmpeg -v error -y " + seek + " -i " + file +
                                     " -map 0:v:" + std::to_string(stream) + select +
                                     " -frames:v 1 -f rawvideo -pix_fmt gray " + raw);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<uint8_t> pixels = ReadBytes(raw);
  // Grey output is one byte per pixel, so any other size means the wrong picture or a failed
  // decode; -1 can never match a frame number.
  if (pixels.size() != static_cast<size_t>(width) * height) {
    ADD_FAILURE() << "decoded " << pixels.size() << " bytes";
    return -1;
  }
  // Row in the middle of the top band, whose height is height/8 but at least 8. For example,
  // height 96 gives a 12-row band and row 6; height 64 gives an 8-row band and row 4.
  const int row = std::max(8, height / 8) / 2;
  int code = 0;
  for (int i = 0; i < 16; ++i) {
    // Centre column of block i: width 160, i=0 gives (0+10)/2=5, and i=15 gives (150+160)/2=155.
    const int x = (i * width / 16 + (i + 1) * width / 16) / 2;
    // Bits are read most significant first, and a pixel above 128 reads as 1. So frame 37 appears
    // as blocks ending in 100101.
    code = code * 2 + (pixels[static_cast<size_t>(row * width + x)] > 128 ? 1 : 0);
  }
  return code;
}

// NMEA check: the XOR of every byte between '$' and the last '*' must equal the two uppercase hex
// digits after that '*'. A lowercase checksum or anything trailing it fails.
bool ChecksumValid(const std::string& sentence) {
  const size_t star = sentence.rfind('*');
  // A sentence with no '$' at the start or no '*' counts as invalid rather than being checked.
  if (sentence.empty() || sentence[0] != '$' || star == std::string::npos) {
    return false;
  }
  unsigned sum = 0;
  for (size_t i = 1; i < star; ++i) {
    sum ^= static_cast<unsigned char>(sentence[i]);
  }
  char expected[3];
  std::snprintf(expected, sizeof expected, "%02X", sum);
  return sentence.substr(star + 1) == expected;
}

// Splits on commas. Empty fields in the middle are kept, so an RMC without a fix has an empty
// f[3]. getline drops one trailing empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) {
    fields.push_back(field);
  }
  return fields;
}

TEST(Mkrec, Mp4StreamsCuesAndKeyframes) {
  TempDir dir;
  const std::string file = dir.File("rec.mp4");
  const ToolRun run = Mkrec(dir, file + " --duration 2 --front 160x96@10 --rear 96x64@15 --gop 5" +
                                     " --seed 7 --cues-out " + dir.File("cues.json"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Names starting with '.' would be the tool's working files, and none may remain after a
  // successful run.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary file left behind";
  }

  const json streams = Probe(dir, "-show_streams -count_frames " + file)["streams"];
  // Expected order is front video, rear video, audio, then text. A width of 0 marks the two
  // non-video rows, whose frame count -1 is unused.
  ASSERT_EQ(streams.size(), 4u);
  const struct {
    const char* codec;
    const char* tag;
    int width, height, frames;
  } expected[] = {{"h264", "avc1", 160, 96, 20},
                  {"h264", "avc1", 96, 64, 30},
                  {"aac", "mp4a", 0, 0, -1},
                  {"mov_text", "tx3g", 0, 0, -1}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(streams[i]["codec_name"], expected[i].codec);
    EXPECT_EQ(streams[i]["codec_tag_string"], expected[i].tag);
    if (expected[i].width) {
      EXPECT_EQ(streams[i]["width"], expected[i].width);
      EXPECT_EQ(streams[i]["height"], expected[i].height);
      // Two seconds at 10 and at 15 fps give 20 and 30 pictures. ffprobe reports nb_read_frames as
      // a string, hence to_string.
      EXPECT_EQ(streams[i]["nb_read_frames"], std::to_string(expected[i].frames));
      EXPECT_EQ(streams[i]["has_b_frames"], 0);
    }
  }

  // Keyframes exactly every --gop frames on the front camera.
  const json video = Probe(dir, "-select_streams v:0 -show_entries packet=flags " + file);
  // The check below expects packets in the same order as the pictures.
  ASSERT_EQ(video["packets"].size(), 20u);
  for (size_t i = 0; i < 20; ++i) {
    // With --gop 5, packets 0, 5, 10 and 15 must carry the K flag and no others.
    EXPECT_EQ(video["packets"][i]["flags"].get<std::string>()[0] == 'K', i % 5 == 0) << i;
  }

  // Every cue is one tx3g sample: 16-bit big-endian length, then the text,
  // starting at the cue's millisecond.
  const json cues = Cues(dir.File("cues.json"));
  const json text = Probe(dir, "-select_streams s -show_packets -show_data " + file)["packets"];
  // One subtitle packet per cue, matched by index, so both lists must share one order.
  ASSERT_EQ(text.size(), cues.size());
  ASSERT_GE(cues.size(), 20u + 2 + 2);  // 2 s: 20 G-sensor samples, 2 RMC, 2 GGA
  EXPECT_EQ(cues[0]["ms"], 0);
  EXPECT_EQ(cues[0]["text"].get<std::string>().rfind("$GPRMC,", 0), 0u);
  for (size_t i = 0; i < cues.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string sample = FromHexDump(text[i]["data"]);
    const std::string cue = cues[i]["text"];
    // Two extra bytes for the length prefix, whose value is checked against the cue's length.
    ASSERT_EQ(sample.size(), cue.size() + 2);
    EXPECT_EQ((static_cast<uint8_t>(sample[0]) << 8) | static_cast<uint8_t>(sample[1]),
              static_cast<int>(cue.size()));
    EXPECT_EQ(sample.substr(2), cue);
    // pts_time is a decimal string in seconds; times 1000 and rounded, it must equal the cue's
    // millisecond.
    EXPECT_EQ(std::llround(std::stod(text[i]["pts_time"].get<std::string>()) * 1000),
              cues[i]["ms"].get<int64_t>());
  }
}

TEST(Mkrec, FrameCodeReadsBackFromDecodedPictures) {
  TempDir dir;
  const std::string file = dir.File("code.mp4");
  // The front camera gets 2 s at 30 fps, so pictures 0 to 59; the rear gets 2 s at 15 fps, so 0 to
  // 29. The cases cover the first, a middle and the last picture of each.
  ASSERT_EQ(Mkrec(dir, file + " --duration 2 --front 160x96@30 --rear 96x64@15 --audio none" +
                           " --rear-kbps 200")
                .exitCode,
            0);
  const struct {
    int stream, frame, width, height;
  } cases[] = {{0, 0, 160, 96}, {0, 37, 160, 96}, {0, 59, 160, 96},
               {1, 1, 96, 64},  {1, 22, 96, 64},  {1, 29, 96, 64}};
  for (const auto& c : cases) {
    // The tool paints each picture's own index as its code, so the read code must equal the frame
    // number.
    EXPECT_EQ(FrameCode(dir, file, c.stream, c.frame, c.width, c.height), c.frame)
        << "stream " << c.stream;
  }

  // With B-frames the pictures still come out in display order with their codes.
  const std::string reordered = dir.File("bframes.mp4");
  ASSERT_EQ(Mkrec(dir, reordered + " --duration 2 --front 160x96@10 --no-rear --audio none" +
                           " --bframes 2 --gop 10")
                .exitCode,
            0);
  // has_b_frames above zero shows the encoder really reordered pictures, so the select by index
  // below tests display order.
  EXPECT_GT(Probe(dir, "-show_streams " + reordered)["streams"][0]["has_b_frames"], 0);
  for (int frame : {3, 11, 18}) {
    EXPECT_EQ(FrameCode(dir, reordered, 0, frame, 160, 96), frame);
  }
}

TEST(Mkrec, MatroskaWithPcmSeeksAndKeepsCueTimes) {
  TempDir dir;
  const std::string file = dir.File("rec.mkv");
  const ToolRun run = Mkrec(dir, file + " --duration 3 --front 160x96@10 --rear 96x64@10 --gop 10" +
                                     " --audio pcm --cues-out " + dir.File("cues.json"));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // mkvmerge, not ffprobe, reports the Matroska codec IDs checked below.
  const ToolRun identify = Shell(dir, "mkvmerge -J " + file);
  ASSERT_EQ(identify.exitCode, 0) << identify.out;
  const json tracks = json::parse(identify.out, nullptr, false)["tracks"];
  // Same track order as in MP4: two videos, audio, then text.
  ASSERT_EQ(tracks.size(), 4u);
  const char* codecs[] = {"V_MPEG4/ISO/AVC", "V_MPEG4/ISO/AVC", "A_PCM/INT/LIT", "S_TEXT/UTF8"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tracks[i]["properties"]["codec_id"], codecs[i]) << i;
  }

  const json cues = Cues(dir.File("cues.json"));
  const json text = Probe(dir, "-select_streams s -show_entries packet=pts " + file)["packets"];
  ASSERT_EQ(text.size(), cues.size());
  for (size_t i = 0; i < cues.size(); ++i) {
    // Compared straight with ms, so the text track's timestamps must be whole milliseconds.
    EXPECT_EQ(text[i]["pts"], cues[i]["ms"]) << i;
  }

  // A seek into the second GOP lands on the right front picture.
  EXPECT_EQ(FrameCode(dir, file, 0, 0, 160, 96, "-ss 2.3"), 23);
  // The rear camera also runs at 10 fps, so 1.5 s is picture 15.
  EXPECT_EQ(FrameCode(dir, file, 1, 0, 96, 64, "-ss 1.5"), 15);
}

TEST(Mkrec, Mp4WithPcmIsSowtAndSingleCameraHasNoRear) {
  TempDir dir;
  const std::string file = dir.File("pcm.mp4");
  // With --no-rear and PCM, the MP4 holds three streams: video, little-endian PCM tagged sowt, and
  // tx3g text.
  ASSERT_EQ(Mkrec(dir, file + " --duration 1 --front 96x64@10 --no-rear --audio pcm").exitCode, 0);
  const json streams = Probe(dir, "-show_streams " + file)["streams"];
  ASSERT_EQ(streams.size(), 3u);
  EXPECT_EQ(streams[0]["codec_name"], "h264");
  EXPECT_EQ(streams[1]["codec_name"], "pcm_s16le");
  EXPECT_EQ(streams[1]["codec_tag_string"], "sowt");
  EXPECT_EQ(streams[2]["codec_tag_string"], "tx3g");

  const std::string quiet = dir.File("quiet.mp4");
  ASSERT_EQ(
      Mkrec(dir, quiet + " --duration 1 --front 96x64@10 --audio none --no-telemetry").exitCode, 0);
  const json bare = Probe(dir, "-show_streams " + quiet)["streams"];
  ASSERT_EQ(bare.size(), 2u);
  EXPECT_EQ(bare[1]["codec_type"], "video");
}

TEST(Mkrec, GeneratedDriveIsPlausibleAndReproducible) {
  TempDir dir;
  const std::string args = " --duration 20 --front 96x64@5 --no-rear --audio none --seed 3";
  ASSERT_EQ(Mkrec(dir, dir.File("a.mp4") + args + " --cues-out " + dir.File("a.json")).exitCode, 0);
  ASSERT_EQ(Mkrec(dir, dir.File("b.mp4") + args + " --cues-out " + dir.File("b.json")).exitCode, 0);
  // The same seed and arguments must give identical cue files.
  EXPECT_EQ(ReadText(dir.File("a.json")), ReadText(dir.File("b.json")));

  const json cues = Cues(dir.File("a.json"));
  int rmc = 0, gga = 0, gsv = 0, invalid = 0, gsensor = 0;
  int last_second = -1;
  double top_kmh = 0;
  int hardest_braking = 0;
  int64_t last_ms = -1;
  for (const json& cue : cues) {
    const std::string text = cue["text"];
    const int64_t ms = cue["ms"];
    EXPECT_GT(ms, last_ms);
    last_ms = ms;
    // G-sensor cues start with 'M' and are 7 characters long. Characters 3 and 4 are a hex count
    // centred on 128, so 0xA0 (160) gives 128-160 = -32, and the smallest value is the hardest
    // braking.
    if (text[0] == 'M') {
      ASSERT_EQ(text.size(), 7u);
      const int y = 128 - std::stoi(text.substr(3, 2), nullptr, 16);
      hardest_braking = std::min(hardest_braking, y);
      ++gsensor;
      continue;
    }
    EXPECT_TRUE(ChecksumValid(text)) << text;
    // The checksum is cut off before splitting, so the last field holds no "*XX".
    const std::vector<std::string> f = Fields(text.substr(0, text.find('*')));
    if (f[0] == "$GPRMC") {
      ASSERT_GE(f.size(), 10u);
      // The k-th RMC fix sits at k seconds, so the fixes are 1000 ms apart starting at 0.
      EXPECT_EQ(ms, rmc * 1000);
      // UTC time steps one second per fix, on the date the drive started.
      const int second = std::stoi(f[1].substr(0, 2)) * 3600 + std::stoi(f[1].substr(2, 2)) * 60 +
                         std::stoi(f[1].substr(4, 2));
      if (last_second >= 0) {
        EXPECT_EQ(second, last_second + 1);
      }
      last_second = second;
      // Field 9 of RMC is the date, which must be the same in every fix.
      EXPECT_EQ(f[9], "121226");
      // Status V means no fix, and then the latitude field is empty.
      if (f[2] == "V") {
        ++invalid;
        EXPECT_EQ(f[3], "");
      } else {
        EXPECT_EQ(f[2], "A");
        // Field 7 is the speed in knots; times 1.852 gives km/h.
        top_kmh = std::max(top_kmh, std::stod(f[7]) * 1.852);
      }
      ++rmc;
    } else if (f[0] == "$GPGGA") {
      ++gga;
    } else if (f[0] == "$GPGSV") {
      ++gsv;
    }
  }
  // 20 s gives 20 RMC and 20 GGA fixes, one of each per second, and 200 G-sensor samples, ten per
  // second.
  EXPECT_EQ(rmc, 20);
  EXPECT_EQ(gga, 20);
  EXPECT_GE(gsv, 4);
  EXPECT_GE(invalid, 2);  // a stretch without a fix
  EXPECT_LE(invalid, 5);
  EXPECT_EQ(gsensor, 200);
  EXPECT_GT(top_kmh, 20);
  EXPECT_LT(hardest_braking, -25);  // well over 0.4 g at 64 counts per g

  ASSERT_EQ(Mkrec(dir, dir.File("c.mp4") + " --duration 20 --front 96x64@5 --no-rear" +
                           " --audio none --seed 4 --cues-out " + dir.File("c.json"))
                .exitCode,
            0);
  // A different seed must change the drive.
  EXPECT_NE(ReadText(dir.File("a.json")), ReadText(dir.File("c.json")));
}

TEST(Mkrec, NmeaLogSentencesAreKeptExactly) {
  TempDir dir;
  // A truncated sentence without checksum, sentences before the first fix.
  const std::string log = VANTOR_SHARED_DATA_DIR "/nmea/holux-gm-210.log";
  const std::string file = dir.File("log.mkv");
  const ToolRun run =
      Mkrec(dir, file + " --nmea " + log + " --front 96x64@5 --no-rear --audio none" +
                     " --cues-out " + dir.File("cues.json"));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> lines;
  std::istringstream in(ReadText(log));
  std::string line;
  while (std::getline(in, line)) {
    // Line ends are stripped, and blank lines and '#' comments are dropped. What remains are the
    // sentences that must appear unchanged in the cues.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
      line.pop_back();
    }
    if (!line.empty() && line[0] != '#') {
      lines.push_back(line);
    }
  }
  std::vector<std::string> sentences;
  std::vector<int64_t> rmc_ms;
  for (const json& cue : Cues(dir.File("cues.json"))) {
    const std::string text = cue["text"];
    // Every cue not starting with 'M' is an NMEA sentence, kept in cue order.
    if (text[0] != 'M') {
      sentences.push_back(text);
      // Position 3 skips "$" plus a two-letter talker, so "$GPRMC" and "$GNRMC" both count.
      if (text.find("RMC,") == 3) {
        rmc_ms.push_back(cue["ms"]);
      }
    }
  }
  EXPECT_EQ(sentences, lines);
  ASSERT_EQ(rmc_ms.size(), 11u);
  for (size_t i = 0; i < rmc_ms.size(); ++i) {
    // The k-th RMC lands at (k+1) s, so the 11 fixes cover 1 s to 11 s.
    EXPECT_EQ(rmc_ms[i], static_cast<int64_t>(i + 1) * 1000);  // the first second is preamble
  }
  // The recording lasts as long as the log needs.
  const json format = Probe(dir, "-show_format " + file)["format"];
  // The one-second preamble plus eleven fix seconds gives about 12 s.
  EXPECT_NEAR(std::stod(format["duration"].get<std::string>()), 12.0, 0.2);
}

TEST(Mkrec, BadArgumentsSayWhatIsWrong) {
  TempDir dir;
  const std::string out = dir.File("x.mp4");
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {out + " --front 100x", "--front expects WxH@FPS"},
      {out + " --front 161x96@30", "--front expects WxH@FPS"},
      {dir.File("x.avi"), "must end in .mp4 or .mkv"},
      {out + " --audio mp3", "--audio expects aac, pcm or none"},
      {out + " --gop 0", "--gop expects a whole number"},
      {out + " --bframes 9", "--bframes expects a whole number from 0 to 4"},
      {out + " --duration -1", "--duration expects seconds"},
      {out + " --rear 96x64@30 --no-rear", "exclude each other"},
      {out + " --bogus", "unknown option --bogus"},
      {"--duration 2", "no output file given"},
      {out + " --seed", "--seed needs a value"},
      {out + " --nmea " + dir.File("missing.log"), "cannot read the NMEA log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Mkrec(dir, c.args);
    EXPECT_NE(run.exitCode, 0);
    // The message must start with the tool's name and appear on the first line of stderr.
    EXPECT_EQ(run.err.rfind("vantor-mkrec: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(c.message), std::string::npos) << run.err;
    // out is the same path in every case, so a file left by one case would also fail every later
    // case.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(Mkrec, DemoCardHasCategoriesRecordingsAndSettings) {
  TempDir dir;
  const std::string card = dir.File("card");
  const ToolRun run = Mkrec(dir, "--demo-card " + card);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int recordings = 0;
  int mkv = 0;
  uintmax_t bytes = 0;
  // Each of the four folders must hold at least one recording, and only .mp4 or .mkv files.
  for (const char* folder : {"NORMAL", "EVENT", "MANUAL", "MOTION"}) {
    int in_folder = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(card) / folder)) {
      const std::string ext = entry.path().extension().string();
      EXPECT_TRUE(ext == ".mp4" || ext == ".mkv") << entry.path();
      mkv += ext == ".mkv";
      bytes += entry.file_size();
      ++in_folder;
    }
    EXPECT_GE(in_folder, 1) << folder;
    recordings += in_folder;
  }
  EXPECT_EQ(recordings, 12);
  EXPECT_GE(mkv, 1);
  // All twelve recordings together must stay under 5 MiB.
  EXPECT_LT(bytes, 5u * 1024 * 1024);
  // Model KTDV-001 with its eight default settings.
  const std::vector<uint8_t> settings = ReadBytes(card + "/DASHCAM.CFG");
  ASSERT_EQ(settings.size(), 96u);
  // Read as a C string from offset 32, so the model name must be followed by a zero byte inside
  // the 96 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(settings.data()) + 32), "KTDV-001");
}

}  // namespace
}  // namespace vantor
