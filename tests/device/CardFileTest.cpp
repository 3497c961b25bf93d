#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "device/CardFile.h"
#include "device/DeviceRecord.h"
#include "tests/device/TestFiles.h"

namespace vantor {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

TEST(CardFilePath, JoinsRootAndConfiguredName) {
  struct Case {
    const char* root;
    const char* name;
    const char* path;
  } cases[] = {
      {"/media/card/", "DASHCAM.CFG", "/media/card/DASHCAM.CFG"},
      {"/media/card", "TIME.TXT", "/media/card/TIME.TXT"},
      {"/media/card/", "sub\\..\\CFG\\DASHCAM.CFG", "/media/card/CFG/DASHCAM.CFG"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CardFilePath(c.root, c.name), c.path) << c.name;
}

TEST(WriteFileAtomically, ReplacesTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("DASHCAM.CFG");
  WriteBytes(path, kOld);
  const std::vector<uint8_t> next = {1, 2, 3, 4, 5};
  ASSERT_TRUE(WriteFileAtomically(path, next));
  EXPECT_EQ(ReadBytes(path), next);
  EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(path)));
  // A stale temporary file from an interrupted run is simply overwritten.
  WriteBytes(TemporaryPathFor(path), kOld);
  ASSERT_TRUE(WriteFileAtomically(path, kOld));
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(path)));
}

TEST(WriteFileAtomically, FailuresLeaveNoTrace) {
  TempDir dir;
  // A missing directory: nothing can be created.
  EXPECT_FALSE(WriteFileAtomically(dir.File("missing/DASHCAM.CFG"), kOld));
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));

  // The target is a non-empty directory: the rename fails after the
  // temporary file was written, which must be removed again.
  std::filesystem::create_directories(dir.File("busy/inner"));
  EXPECT_FALSE(WriteFileAtomically(dir.File("busy"), kOld));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("busy/inner")));
  EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(dir.File("busy"))));

  EXPECT_FALSE(WriteFileAtomically("", kOld));
}

// The medium fills up midway through the write (simulated with the file
// size limit): the old file stays whole and the partial copy is removed.
TEST(WriteFileAtomically, FullMediumKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("DASHCAM.CFG");
  DeviceRecord old;
  old.SetupForModel("KTDV-000");
  ASSERT_TRUE(old.WriteSettingsFile(path));
  const std::vector<uint8_t> before = ReadBytes(path);

  DeviceRecord next;
  next.SetupForModel("KTDV-001");
  next.SetSetting(SkinId::FromUtf8("AV_VIDEO_QUALITY"), 1);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 40;  // less than the 96 bytes to write
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = next.WriteSettingsFile(path);
  const bool timeWritten = DeviceRecord::WriteTimeFile(dir.File("TIME.TXT"), 2014, 1, 1, 0, 0, 0);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(path)));
  EXPECT_TRUE(timeWritten);  // 19 bytes fit under the limit
}

TEST(WriteFileAtomically, SettingsAndTimeFileReportFailure) {
  TempDir dir;
  DeviceRecord record;
  record.SetupForModel("KTDV-000");
  EXPECT_FALSE(record.WriteSettingsFile(dir.File("missing/DASHCAM.CFG")));
  EXPECT_FALSE(DeviceRecord::WriteTimeFile(dir.File("missing/TIME.TXT"), 2014, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace vantor
