// Runs the built vantor-card on temporary files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "skin/PackWriter.h"
#include "tests/device/TestFiles.h"
#include "tests/tools/ToolRun.h"

namespace vantor {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::RunTool;
using testing::SettingsImage;
using testing::TempDir;
using testing::ToolRun;
using testing::WriteBytes;

// Setting values in the order of the JSON list checked in ShowJsonOfAFixture; "new KTDV-000" must
// write exactly these, index 0 is the firmware version and index 7 is SYSTEM_PARTITION.
const std::vector<int32_t> kDefaults = {100, 5, 1, 0, 5, 5, 5, 0};

// Runs vantor-card with arguments that need no shell quoting.
ToolRun RunCard(const TempDir& dir, const std::string& args) {
  return RunTool(dir, "vantor-card", args);
}

TEST(CardTool, ShowJsonOfAFixture) {
  TempDir dir;
  const std::string file = dir.File("DASHCAM.CFG");
  std::vector<int32_t> values = kDefaults;
  values[0] = 123;
  values[1] = -7;
  WriteBytes(file, SettingsImage("\x80\xfc", "KTDV-001", values));
  // Snapshot taken so the test can prove that show leaves the file byte-for-byte unchanged.
  const std::vector<uint8_t> before = ReadBytes(file);

  const ToolRun run = RunCard(dir, "show " + file + " --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  // The two raw header bytes must come back converted to this two-character UTF-8 string.
  EXPECT_EQ(doc["header"], "\xe2\x82\xac\xc3\xbc");  // "€ü"
  EXPECT_EQ(doc["model"], "KTDV-001");
  // The firmware version is shown as settings[0] / 100, so 123 becomes 1.23.
  EXPECT_DOUBLE_EQ(doc["firmwareVersion"].get<double>(), 1.23);
  EXPECT_EQ(doc["valid"], true);
  // Settings are an ordered array of name/value pairs, so both the order and the negative -7 are
  // checked.
  const auto expected = nlohmann::json::parse(R"([["FIRMWARE_VERSION",123],
      ["AV_VIDEO_QUALITY",-7],["AV_AUDIO_ENABLED",1],["PM_VIDEO_QUALITY",0],
      ["PM_SENSE_IMPACT",5],["PM_SENSE_MOTION",5],["SYSTEM_SENSE_GSENSOR",5],
      ["SYSTEM_PARTITION",0]])");
  EXPECT_EQ(doc["settings"], expected);
  EXPECT_EQ(ReadBytes(file), before);

  const ToolRun plain = RunCard(dir, "show " + file);
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_NE(plain.out.find("AV_VIDEO_QUALITY"), std::string::npos) << plain.out;
}

TEST(CardTool, NewWritesTheModelLayout) {
  TempDir dir;
  const std::string file = dir.File("DASHCAM.CFG");
  // A freshly created file has an empty header and the model's default values.
  const ToolRun run = RunCard(dir, "new KTDV-000 " + file);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(file), SettingsImage("", "KTDV-000", kDefaults));

  struct Case {
    const char* args;
    const char* message;
  } failures[] = {
      {"new KTDV-999 ", "unknown model"},
      {"new KTDV-001 missing/", "cannot write"},
  };
  for (const Case& c : failures) {
    // The path is appended directly to the arguments, so the second case writes below a relative
    // "missing/" directory that does not exist; neither failure may leave a file behind.
    const ToolRun bad = RunCard(dir, c.args + dir.File("OTHER.CFG"));
    EXPECT_NE(bad.exitCode, 0) << c.args;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("OTHER.CFG")));
  }
}

TEST(CardTool, SetChangesOneValueOrNothing) {
  TempDir dir;
  const std::string file = dir.File("DASHCAM.CFG");
  WriteBytes(file, SettingsImage("H", "KTDV-001", kDefaults));

  const ToolRun ok = RunCard(dir, "set " + file + " SYSTEM_PARTITION 2");
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  std::vector<int32_t> values = kDefaults;
  values[7] = 2;
  const std::vector<uint8_t> after = SettingsImage("H", "KTDV-001", values);
  // The whole file is compared, so set must change only the one value and keep the header and
  // model.
  EXPECT_EQ(ReadBytes(file), after);

  // Rejected input includes an unknown key, a key in the wrong case, trailing garbage, one above
  // the int32 maximum, and an empty value once the shell strips the quotes; the file must stay as
  // it was after the good set.
  for (const char* args : {" NO_SUCH_KEY 1", " system_partition 1", " AV_VIDEO_QUALITY 12abc",
                           " AV_VIDEO_QUALITY 2147483648", " AV_VIDEO_QUALITY ''"}) {
    const ToolRun bad = RunCard(dir, "set " + file + args);
    EXPECT_NE(bad.exitCode, 0) << args;
    EXPECT_FALSE(bad.err.empty()) << args;
    EXPECT_EQ(ReadBytes(file), after) << args;
  }
}

TEST(CardTool, BrokenFilesFailWithoutChange) {
  TempDir dir;
  const std::string file = dir.File("DASHCAM.CFG");
  std::vector<uint8_t> truncated = SettingsImage("H", "KTDV-001", kDefaults);
  // Cut to 90 bytes so the file fails its length check.
  truncated.resize(90);
  WriteBytes(file, truncated);

  for (const std::string& args :
       {"show " + file, "show " + file + " --json", "set " + file + " AV_VIDEO_QUALITY 3"}) {
    const ToolRun run = RunCard(dir, args);
    EXPECT_NE(run.exitCode, 0) << args;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("wrong length"), std::string::npos) << run.err;
    // The error must be exactly one line that names the file and the reason.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadBytes(file), truncated) << args;
  }
  const ToolRun json = RunCard(dir, "show " + file + " --json");
  // Even on failure, show --json still prints a document, with valid set to false.
  EXPECT_EQ(nlohmann::json::parse(json.out)["valid"], false);

  const ToolRun missing = RunCard(dir, "show " + dir.File("NONE.CFG"));
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("NONE.CFG"), std::string::npos) << missing.err;
}

TEST(CardTool, TimeFileByNameAndByPack) {
  TempDir dir;
  const ToolRun named =
      RunCard(dir, "time " + dir.path().string() + " 2014 01 01 00 00 00 --name TIME.TXT");
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(ReadText(dir.File("TIME.TXT")), "2014 01 01 00 00 00");

  // The name from a pack's configuration.
  std::string xml = ReadText(VANTOR_SOURCE_DIR "/skins/default/Application.xml");
  const size_t at = xml.find("<time>TIME.TXT</time>");
  ASSERT_NE(at, std::string::npos);
  // 21 is the length of "<time>TIME.TXT</time>", so the whole element is swapped and the pack
  // names a different file.
  xml.replace(at, 21, "<time>CLOCK.TXT</time>");
  PackWriter writer;
  writer.AddText("Application.xml", xml);
  const uint8_t image[] = {1, 2, 3};
  writer.AddImage("images\\dummy.png", image);
  std::string error;
  ASSERT_TRUE(writer.WriteFile(dir.File("KTUDE.PACK"), error)) << error;
  const ToolRun packed = RunCard(
      dir, "time " + dir.path().string() + " 2013 12 18 09 05 07 --pack " + dir.File("KTUDE.PACK"));
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  EXPECT_EQ(ReadText(dir.File("CLOCK.TXT")), "2013 12 18 09 05 07");

  // Without a date: the current local time, in the same shape.
  const ToolRun now = RunCard(dir, "time " + dir.path().string() + " --name NOW.TXT");
  ASSERT_EQ(now.exitCode, 0) << now.err;
  const std::string line = ReadText(dir.File("NOW.TXT"));
  // 19 is the length of "YYYY MM DD hh mm ss".
  EXPECT_EQ(line.size(), 19u) << line;

  // The cases cover an impossible date, hour 24, a two-digit year, a non-numeric second, too few
  // fields and a pack that does not exist.
  for (const char* args : {" 2014 02 30 00 00 00 --name BAD.TXT", " 2014 1 1 24 0 0 --name BAD.TXT",
                           " 14 1 1 0 0 0 --name BAD.TXT", " 2014 1 1 0 0 x --name BAD.TXT",
                           " 2014 1 1 --name BAD.TXT", " --pack /nonexistent/KTUDE.PACK"}) {
    const ToolRun bad = RunCard(dir, "time " + dir.path().string() + args);
    EXPECT_NE(bad.exitCode, 0) << args;
    EXPECT_FALSE(bad.err.empty()) << args;
  }
  // No failing time command may create the output file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("BAD.TXT")));
}

}  // namespace
}  // namespace vantor
