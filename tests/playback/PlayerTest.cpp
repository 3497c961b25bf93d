#include <gtest/gtest.h>

#include "PlaybackFixtures.h"
#include "playback/CVideoPlayer.h"

namespace vantor {
namespace {
using test::FrameCode;
using test::MemorySurface;
using test::Recording;

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() : front_(320, 180), rear_(160, 90) { player_.Attach(&front_, &rear_); }
  int Code(int view) {
    CapturedFrame f;
    if (!player_.CaptureFrame(view, f))
      return -1;
    return FrameCode(f);
  }
  int64_t PositionMs() {
    int64_t pos = -1;
    player_.Graph()->CurrentPosition(pos);
    return pos / 10000;
  }
  MemorySurface front_;
  MemorySurface rear_;
  CVideoPlayer player_;
};

TEST_F(PlayerTest, TwoCamerasOpenStoppedOnFirstPictureAtNativeSize) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  CMediaGraph* g = player_.Graph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->State(), PlayerState::Stopped);
  EXPECT_EQ(g->VideoPinCount(), 2);
  EXPECT_EQ(player_.DurationMs(), 2000u);
  CapturedFrame f;
  ASSERT_TRUE(player_.CaptureFrame(0, f));
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 360);
  EXPECT_EQ(FrameCode(f), 0);
  ASSERT_TRUE(player_.CaptureFrame(1, f));
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 180);
  EXPECT_EQ(FrameCode(f), 0);
}

TEST_F(PlayerTest, PausedSeeksAndFrameStepsShowTheExactFrameOnBothCameras) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  ASSERT_EQ(player_.Graph()->Pause(), S_OK);
  for (int ms : {1000, 517, 1966, 0, 34}) {
    ASSERT_TRUE(player_.SeekMs(ms)) << ms;
    const int frame = ms * 30 / 1000;
    EXPECT_EQ(Code(0), frame) << ms;
    EXPECT_EQ(Code(1), frame) << ms;
  }
  ASSERT_TRUE(player_.SeekMs(1000));
  for (int step = 1; step <= 3; ++step) {
    ASSERT_TRUE(player_.Graph()->FrameStep());
    EXPECT_EQ(Code(0), 30 + step);
    EXPECT_EQ(Code(1), 30 + step);
  }
}

}  // namespace
}  // namespace vantor
