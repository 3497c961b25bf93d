/*
 * Tests cover how DeviceRecord sets up a model's settings, writes and reads the settings file,
 * converts its header and model texts through the code page, and gets, sets, copies and clears
 * settings. The byte images come from SettingsImage and are compared with ReadBytes, so file
 * contents are checked byte for byte. Per the case names, a readable file is 64 bytes with no
 * values or 96 bytes with eight. Any other length is reported as kWrongLength, and files that
 * cannot be opened are reported as kCannotOpen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "device/DeviceRecord.h"
#include "tests/device/TestFiles.h"

namespace vantor {
namespace {

using testing::ReadBytes;
using testing::SettingsImage;
using testing::TempDir;
using testing::WriteBytes;

// The defaults follow the key order of kKeys. The first value is the firmware version in
// hundredths: 123 reads back as 1.23.
const std::vector<int32_t> kDefaults = {100, 5, 1, 0, 5, 5, 5, 0};
const char* const kKeys[] = {"FIRMWARE_VERSION",     "AV_VIDEO_QUALITY", "AV_AUDIO_ENABLED",
                             "PM_VIDEO_QUALITY",     "PM_SENSE_IMPACT",  "PM_SENSE_MOTION",
                             "SYSTEM_SENSE_GSENSOR", "SYSTEM_PARTITION"};

// The copy is truncated or zero-padded to the given size.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

SkinId Key(const char* text) {
  return SkinId::FromUtf8(text);
}

std::vector<int32_t> Values(const DeviceRecord& record) {
  std::vector<int32_t> out;
  for (const DeviceSetting& s : record.settings())
    out.push_back(s.value);
  return out;
}

// Every case starts from KTDV-000. Empty and 32-character names are rejected and change nothing.
// Other unknown names (wrong case, KTDV-002, 31 characters, non-ASCII) are stored as the model but
// clear the settings and return false.
TEST(DeviceRecord, SetupForModel) {
  struct Case {
    std::string name;
    bool result;
    std::string modelAfter;
    size_t settingsAfter;
  } cases[] = {
      {"KTDV-000", true, "KTDV-000", 8},
      {"KTDV-001", true, "KTDV-001", 8},
      {"ktdv-001", false, "ktdv-001", 0},  // compared case-sensitively
      {"KTDV-002", false, "KTDV-002", 0},  // unknown: kept, no settings
      {std::string(31, 'A'), false, std::string(31, 'A'), 0},
      {"", false, "KTDV-000", 8},                    // rejected: nothing changes
      {std::string(32, 'A'), false, "KTDV-000", 8},  // rejected: nothing changes
      {std::string(16, 'A') + "\xe2\x82\xac", false, std::string(16, 'A') + "\xe2\x82\xac", 0},
  };
  for (const Case& c : cases) {
    DeviceRecord record;
    ASSERT_TRUE(record.SetupForModel("KTDV-000"));
    EXPECT_EQ(record.SetupForModel(c.name), c.result) << c.name;
    EXPECT_EQ(record.modelName(), c.modelAfter) << c.name;
    EXPECT_EQ(record.settings().size(), c.settingsAfter) << c.name;
  }
  // KTDV-001 gets the same eight keys and defaults as KTDV-000.
  DeviceRecord record;
  record.SetupForModel("KTDV-001");
  ASSERT_EQ(record.settings().size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(record.settings()[i].key.utf8(), kKeys[i]);
    EXPECT_EQ(record.settings()[i].value, kDefaults[i]);
  }
}

// A default record writes an empty header and leaves no .tmp file behind.
TEST(DeviceRecord, WritesTheDefaultLayout) {
  TempDir dir;
  DeviceRecord record;
  ASSERT_TRUE(record.SetupForModel("KTDV-000"));
  ASSERT_TRUE(record.WriteSettingsFile(dir.File("DASHCAM.CFG")));
  EXPECT_EQ(ReadBytes(dir.File("DASHCAM.CFG")), SettingsImage("", "KTDV-000", kDefaults));
  EXPECT_FALSE(std::filesystem::exists(dir.File("DASHCAM.CFG.tmp")));
}

// A negative value such as -2 is read back unchanged.
TEST(DeviceRecord, ReadsAValidFile) {
  TempDir dir;
  std::vector<int32_t> values = kDefaults;
  values[0] = 123;
  values[7] = -2;
  WriteBytes(dir.File("a.cfg"), SettingsImage("HDR", "KTDV-001", values));
  DeviceRecord record;
  SettingsReadInfo info;
  ASSERT_TRUE(record.ReadSettingsFile(dir.File("a.cfg"), &info));
  EXPECT_EQ(info.status, SettingsReadInfo::Status::kOk);
  EXPECT_EQ(record.headerText(), "HDR");
  EXPECT_EQ(record.modelName(), "KTDV-001");
  EXPECT_FLOAT_EQ(record.firmwareVersion(), 1.23f);
  EXPECT_EQ(Values(record), values);
  EXPECT_EQ(record.GetSetting(Key("SYSTEM_PARTITION")), -2);
}

// 92 and 100 bytes are wrong lengths: the settings are cleared, yet the model is still taken from
// the file. The file size is reported in every case.
TEST(DeviceRecord, ReadFailures) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool result;
    size_t settingsAfter;
    const char* modelAfter;
  } cases[] = {
      {"92 bytes", Resized(SettingsImage("H", "KTDV-001", kDefaults), 92), false, 0, "KTDV-001"},
      {"100 bytes", Resized(SettingsImage("H", "KTDV-001", kDefaults), 100), false, 0, "KTDV-001"},
      // No model name: the previous one stays, the settings do not.
      {"shorter than the texts", {'H', 0, 0}, false, 0, "KTDV-000"},
      {"empty file", {}, false, 0, "KTDV-000"},
      {"unknown model, 64 bytes", SettingsImage("H", "OTHER", {}), true, 0, "OTHER"},
      {"unknown model, 96 bytes", SettingsImage("H", "OTHER", kDefaults), false, 0, "OTHER"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir.File("f.cfg"), c.bytes);
    DeviceRecord record;
    record.SetupForModel("KTDV-000");
    SettingsReadInfo info;
    EXPECT_EQ(record.ReadSettingsFile(dir.File("f.cfg"), &info), c.result) << c.what;
    EXPECT_EQ(record.settings().size(), c.settingsAfter) << c.what;
    EXPECT_EQ(record.modelName(), c.modelAfter) << c.what;
    EXPECT_EQ(info.fileSize, c.bytes.size()) << c.what;
    if (!c.result) {
      EXPECT_EQ(info.status, SettingsReadInfo::Status::kWrongLength) << c.what;
    }
  }
}

TEST(DeviceRecord, UnopenableFileLeavesTheRecordUnchanged) {
  TempDir dir;
  // Opening a FIFO for reading blocks until a writer appears, so reading one that way would hang
  // the test.
  ASSERT_EQ(::mkfifo(dir.File("fifo.cfg").c_str(), 0600), 0);  // must not block the read
  // A missing file, a directory and a FIFO all fail with kCannotOpen and leave the settings and
  // header untouched.
  for (const std::string& path :
       {dir.File("missing.cfg"), dir.path().string(), dir.File("fifo.cfg")}) {
    DeviceRecord record;
    record.SetupForModel("KTDV-000");
    record.SetHeaderText("keep");
    SettingsReadInfo info;
    EXPECT_FALSE(record.ReadSettingsFile(path, &info)) << path;
    EXPECT_EQ(info.status, SettingsReadInfo::Status::kCannotOpen) << path;
    EXPECT_EQ(record.settings().size(), 8u) << path;
    EXPECT_EQ(record.headerText(), "keep") << path;
  }
}

TEST(DeviceRecord, HeaderTextIsTakenOnlyWith1To31Characters) {
  TempDir dir;
  struct Case {
    std::string header;
    std::string expected;
  } cases[] = {
      {std::string(32, 'X'), "previous"},  // no terminating zero: not taken
      {"", "previous"},
      {std::string(31, 'Y'), std::string(31, 'Y')},
      {"\x80\xfc", "\xe2\x82\xac\xc3\xbc"},  // Windows-1252 "€ü"
  };
  // A header field without a terminating zero, or an empty one, keeps the previous header text. 31
  // characters are taken in full.
  for (const Case& c : cases) {
    WriteBytes(dir.File("h.cfg"), SettingsImage(c.header, "KTDV-000", kDefaults));
    DeviceRecord record;
    record.SetHeaderText("previous");
    EXPECT_TRUE(record.ReadSettingsFile(dir.File("h.cfg"))) << c.header;
    EXPECT_EQ(record.headerText(), c.expected) << c.header;
  }
}

TEST(DeviceRecord, TextsRoundTripInTheCodePage) {
  TempDir dir;
  struct Case {
    std::string header;  // UTF-8
    std::string field;   // bytes written
    std::string readBack;
  } cases[] = {
      {"\xe2\x82\xac\xc3\xbc", "\x80\xfc", "\xe2\x82\xac\xc3\xbc"},  // "€ü"
      {"\xe6\x97\xa5\xe6\x9c\xac", "??", "??"},                      // not in the code page
      // 40 × "é": cut to 31 bytes in the code page.
      {Repeated("\xc3\xa9", 40), std::string(31, '\xe9'), Repeated("\xc3\xa9", 31)},
  };
  // Each write is 96 bytes: the header field holds the converted bytes followed by a zero. 40
  // characters are cut to 31, and the model name survives the round trip.
  for (const Case& c : cases) {
    DeviceRecord record;
    record.SetupForModel("KTDV-001");
    record.SetHeaderText(c.header);
    ASSERT_TRUE(record.WriteSettingsFile(dir.File("r.cfg")));
    const std::vector<uint8_t> bytes = ReadBytes(dir.File("r.cfg"));
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(c.field.size())),
              c.field);
    EXPECT_EQ(bytes[c.field.size()], 0);
    DeviceRecord back;
    ASSERT_TRUE(back.ReadSettingsFile(dir.File("r.cfg")));
    EXPECT_EQ(back.headerText(), c.readBack);
    EXPECT_EQ(back.modelName(), "KTDV-001");
  }
}

TEST(DeviceRecord, GetAndSetSetting) {
  DeviceRecord record;
  record.SetupForModel("KTDV-000");
  // Keys are compared case-sensitively. A failed set does not add a setting.
  EXPECT_TRUE(record.SetSetting(Key("AV_VIDEO_QUALITY"), 9));
  EXPECT_EQ(record.GetSetting(Key("AV_VIDEO_QUALITY")), 9);
  EXPECT_FALSE(record.SetSetting(Key("NO_SUCH_KEY"), 1));
  EXPECT_FALSE(record.SetSetting(Key("av_video_quality"), 1));
  EXPECT_EQ(record.GetSetting(Key("NO_SUCH_KEY")), std::nullopt);
  EXPECT_EQ(record.settings().size(), 8u);
  EXPECT_EQ(record.GetSetting(Key("AV_VIDEO_QUALITY")), 9);
}

TEST(DeviceRecord, CopyFromAndClear) {
  DeviceRecord source;
  source.SetupForModel("KTDV-001");
  source.SetSetting(Key("PM_SENSE_MOTION"), 2);
  DeviceRecord target;
  target.SetupForModel("OTHER");
  target.SetHeaderText("mine");

  // Copying from a record with no settings returns false and still clears the target's settings.
  DeviceRecord empty;
  EXPECT_FALSE(target.CopyFrom(empty));
  EXPECT_TRUE(target.settings().empty());

  // Only setting values are copied. The target keeps its own model name and header text.
  EXPECT_TRUE(target.CopyFrom(source));
  EXPECT_EQ(Values(target), Values(source));
  EXPECT_EQ(target.GetSetting(Key("PM_SENSE_MOTION")), 2);
  EXPECT_EQ(target.modelName(), "OTHER");
  EXPECT_EQ(target.headerText(), "mine");

  source.SetSetting(Key("PM_SENSE_MOTION"), 7);  // a copy, not shared
  EXPECT_EQ(target.GetSetting(Key("PM_SENSE_MOTION")), 2);

  // Clearing removes only the settings.
  target.ClearSettings();
  EXPECT_TRUE(target.settings().empty());
  EXPECT_EQ(target.modelName(), "OTHER");
  EXPECT_EQ(target.headerText(), "mine");
}

}  // namespace
}  // namespace vantor
