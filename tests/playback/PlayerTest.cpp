/*
 * Drives CVideoPlayer and its CMediaGraph through opening, seeking, stepping, rate, volume and
 * surface changes. The recordings carry each frame's number as a frame code. The PlayerTest
 * fixture attaches a 320x180 front and a 160x90 rear MemorySurface. Code captures a view and
 * decodes that number, and PositionMs reads the graph position. Most checks tie a time to a frame
 * with frame = ms * 30 / 1000, for recordings at 30 fps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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
    // Returns -1 when the view cannot be captured, so a missing camera never matches a frame
    // number.
    if (!player_.CaptureFrame(view, f))
      return -1;
    return FrameCode(f);
  }
  int64_t PositionMs() {
    int64_t pos = -1;
    player_.Graph()->CurrentPosition(pos);
    // Converts the position at 10000 units per millisecond, as a SeekMs(2000) reading back 2000
    // shows.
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
  // Captures come at each recording's native size, not at the surfaces' sizes, and a fresh open
  // shows frame 0.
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
  const std::pair<const char*, const char*> recordings[] = {
      {"two.mp4", "--duration 2"},
      {"bframes.mp4", "--duration 2 --bframes 2"},  // edit list offsets the buffer times
      {"two.mkv", "--duration 2"},
  };
  for (auto [file, args] : recordings) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(player_.Open(Recording(file, args)));
    ASSERT_EQ(player_.Graph()->Pause(), S_OK);
    // Matroska keeps picture times in whole milliseconds (frame 30 at 1000 ms
    // while frame 29 lasts until 1000.33 ms): the times asked for stay clear
    // of frame boundaries.
    for (int ms : {1010, 517, 1950, 0, 40}) {
      ASSERT_TRUE(player_.SeekMs(ms)) << ms;
      // For example, 1010 ms gives 30, 517 gives 15, 1950 gives 58 and 40 gives 1.
      const int frame = ms * 30 / 1000;
      EXPECT_EQ(Code(0), frame) << ms;
      EXPECT_EQ(Code(1), frame) << ms;
    }
    ASSERT_TRUE(player_.SeekMs(1010));
    // From frame 30, each step shows the next frame on both cameras, 31 to 33.
    for (int step = 1; step <= 3; ++step) {
      ASSERT_TRUE(player_.Graph()->FrameStep());
      EXPECT_EQ(Code(0), 30 + step);
      EXPECT_EQ(Code(1), 30 + step);
    }
    // No picture after the last one: the step is refused and it stays.
    ASSERT_TRUE(player_.SeekMs(1990));
    // 1990 ms is frame 59, the last of the 60 frames in 2 s.
    EXPECT_EQ(Code(0), 59);
    EXPECT_FALSE(player_.Graph()->FrameStep());
    EXPECT_EQ(Code(0), 59);
  }
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct BuildCase {
  const char* file;
  const char* args;
  int pins;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

TEST_F(PlayerTest, BuildsTheGraphTheRecordingNeeds) {
  // Element names depend on the cameras and the audio: two cameras give numbered decoders and
  // renderers, one camera gives the unnumbered renderer, and PCM or missing audio leaves out the
  // AAC decoder.
  const BuildCase cases[] = {
      {"two.mp4",
       "--duration 2",
       2,
       {"KTStreamParseFilter", "FFDShow Decoder1", "FFDShow Decoder2", "Color Space Convertor 1",
        "Color Space Convertor 2", "Mixing Renderer9-1", "Mixing Renderer9-2", "CoreAAC Decoder",
        "DirectSound Audio Renderer"},
       {"Mixing Renderer9", "COREAAC AUDIO"}},
      {"front.mp4",
       "--duration 1 --no-rear",
       1,
       {"KTStreamParseFilter", "FFDShow Decoder1", "Color Space Convertor 1", "Mixing Renderer9",
        "COREAAC AUDIO", "DirectSound Audio Renderer"},
       {"FFDShow Decoder2", "Mixing Renderer9-1", "CoreAAC Decoder"}},
      {"mute.mp4",
       "--duration 1 --audio none",
       2,
       {"Mixing Renderer9-2"},
       {"CoreAAC Decoder", "COREAAC AUDIO", "DirectSound Audio Renderer"}},
      {"pcm.mkv",
       "--duration 1 --audio pcm",
       2,
       {"DirectSound Audio Renderer", "Mixing Renderer9-2"},
       {"CoreAAC Decoder", "COREAAC AUDIO"}},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(player_.Open(Recording(c.file, c.args)));
    CMediaGraph* g = player_.Graph();
    EXPECT_EQ(g->VideoPinCount(), c.pins);
    EXPECT_EQ(g->State(), PlayerState::Stopped);
    const auto names = g->ElementNames();
    for (const std::string& n : c.present)
      EXPECT_TRUE(Has(names, n)) << n;
    for (const std::string& n : c.absent)
      EXPECT_FALSE(Has(names, n)) << n;
    EXPECT_EQ(Code(0), 0);
    // The sound, when there is any, reaches its renderer: playing moves on.
    ASSERT_TRUE(player_.Play());
    g_usleep(300 * 1000);
    // 300 ms of playing must move the position past 100 ms and leave no error.
    EXPECT_GT(PositionMs(), 100);
    EXPECT_TRUE(g->LastError().empty()) << g->LastError();
  }
}

TEST_F(PlayerTest, OneCameraLeavesTheRearSurfaceAlone) {
  ASSERT_TRUE(player_.Open(Recording("front.mp4", "--duration 1 --no-rear")));
  ASSERT_TRUE(player_.Play());
  g_usleep(300 * 1000);
  test::DrainMainLoop();
  EXPECT_GT(front_.Frames(), 0);
  EXPECT_EQ(rear_.Frames(), 0);
  CapturedFrame f;
  // Capturing the rear view fails because that camera does not exist.
  EXPECT_FALSE(player_.CaptureFrame(1, f));
  EXPECT_TRUE(player_.CaptureFrame(0, f));
}

TEST_F(PlayerTest, NeitherOneNorTwoVideoPadsBuildsNoChain) {
  // Three video tracks: the two of a recording plus its front camera again.
  const std::string two = Recording("two.mp4", "--duration 2");
  const std::string three = test::TempDir() + "/three.mp4";
  ASSERT_EQ(test::RunCommand("ffmpeg -v error -y -i '" + two + "' -i '" + two +
                             "' -map 0:v -map 1:v:0 -map 0:a -c copy '" + three + "'"),
            0);
  ASSERT_TRUE(player_.Open(three));
  CMediaGraph* g = player_.Graph();
  // Three video pads are more than the graph handles: only the parser is built, the state stays
  // Empty, the duration reads 0, and stepping and capture fail.
  EXPECT_EQ(g->VideoPinCount(), 3);
  EXPECT_EQ(g->ElementNames(), std::vector<std::string>{"KTStreamParseFilter"});
  EXPECT_EQ(g->State(), PlayerState::Empty);
  EXPECT_EQ(player_.DurationMs(), 0u);
  EXPECT_FALSE(player_.StepForward(1));
  CapturedFrame f;
  EXPECT_FALSE(player_.CaptureFrame(0, f));
}

TEST_F(PlayerTest, RateIsClampedWhenItIsApplied) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  ASSERT_TRUE(player_.Play());
  // Rates asked below 0.5 are raised to 0.5 and rates above 2 are lowered to 2; values in between
  // apply as asked.
  const std::pair<float, double> cases[] = {{0.2f, 0.5}, {0.4f, 0.5}, {1.75f, 1.75},
                                            {2.0f, 2.0}, {3.0f, 2.0}, {1.0f, 1.0}};
  for (auto [asked, runs] : cases) {
    ASSERT_TRUE(player_.SetRate(asked));
    EXPECT_EQ(player_.Graph()->State(), PlayerState::Running);
    EXPECT_DOUBLE_EQ(player_.Graph()->AppliedRate(), runs) << asked;
    EXPECT_FLOAT_EQ(player_.Graph()->Rate(), static_cast<float>(runs)) << asked;
  }
}

TEST_F(PlayerTest, RateSetWhilePausedWaitsForRun) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  ASSERT_EQ(player_.Graph()->Pause(), S_OK);
  ASSERT_TRUE(player_.SetRate(2.0f));
  // While paused, the rate is stored, but AppliedRate stays 1.0 until Play.
  EXPECT_EQ(player_.Graph()->State(), PlayerState::Paused);
  EXPECT_DOUBLE_EQ(player_.Graph()->AppliedRate(), 1.0);
  ASSERT_TRUE(player_.Play());
  EXPECT_DOUBLE_EQ(player_.Graph()->AppliedRate(), 2.0);
  // Twice as fast: 0.4 s of wall time move the picture about 0.8 s on.
  g_usleep(400 * 1000);
  EXPECT_GT(PositionMs(), 600);
}

TEST_F(PlayerTest, PlayingToTheEndReadsAsTheDurationAndRunStartsOver) {
  ASSERT_TRUE(player_.Open(Recording("front.mp4", "--duration 1 --no-rear")));
  ASSERT_TRUE(player_.SetRate(2.0f));
  ASSERT_TRUE(player_.Play());
  CMediaGraph* g = player_.Graph();
  int64_t pos = 0;
  int64_t dur = 0;
  ASSERT_EQ(g->Duration(dur), S_OK);
  // At twice the speed the 1 s recording ends after about 0.5 s; polling waits at most 60 × 50 ms
  // = 3 s for the position to reach the duration.
  for (int i = 0; i < 60 && pos != dur; ++i) {
    g_usleep(50 * 1000);
    g->CurrentPosition(pos);
  }
  ASSERT_EQ(pos, dur);
  // Still Running at the end: Run refuses until the window pauses.
  EXPECT_EQ(g->Run(), VFW_E_WRONG_STATE);
  ASSERT_EQ(g->Pause(), S_OK);
  ASSERT_EQ(g->Run(), S_OK);
  // After the restart the position is back near the start.
  EXPECT_LT(PositionMs(), 300);
}

TEST_F(PlayerTest, RunAtTheEndStartsAgainFromZero) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  ASSERT_EQ(player_.Graph()->Pause(), S_OK);
  // A paused seek to the end reads 2000 ms, and Play then starts from the beginning.
  ASSERT_TRUE(player_.SeekMs(2000));
  EXPECT_EQ(PositionMs(), 2000);
  ASSERT_TRUE(player_.Play());
  EXPECT_LT(PositionMs(), 300);
}

TEST_F(PlayerTest, StepsClampAtBothEnds) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  ASSERT_EQ(player_.Graph()->Pause(), S_OK);
  ASSERT_TRUE(player_.SeekMs(400));
  // One step moves 1000 ms and is clamped at both ends: stepping back from 400 gives 0, forward
  // from 1500 gives 2000 rather than 2500, and forward from 500 gives 1500, which is frame 45.
  ASSERT_TRUE(player_.StepBack(1));
  EXPECT_EQ(PositionMs(), 0);
  EXPECT_EQ(Code(0), 0);
  ASSERT_TRUE(player_.SeekMs(1500));
  ASSERT_TRUE(player_.StepForward(1));
  EXPECT_EQ(PositionMs(), 2000);
  ASSERT_TRUE(player_.SeekMs(500));
  ASSERT_TRUE(player_.StepForward(1));
  EXPECT_EQ(PositionMs(), 1500);
  EXPECT_EQ(Code(0), 45);
  EXPECT_EQ(Code(1), 45);
}

TEST_F(PlayerTest, StepsWhileStoppedOrEmptyDoNothing) {
  // Empty: attached, nothing opened.
  EXPECT_EQ(player_.Graph()->State(), PlayerState::Empty);
  EXPECT_FALSE(player_.StepBack(1));
  EXPECT_FALSE(player_.StepForward(1));
  EXPECT_EQ(player_.Graph()->Run(), VFW_E_WRONG_STATE);
  EXPECT_EQ(player_.Graph()->Stop(), VFW_E_WRONG_STATE);
  // Stopped: opened, cued on the first picture.
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  // In Stopped the seek itself works, but steps are refused and the position stays at 1000.
  ASSERT_TRUE(player_.SeekMs(1000));
  EXPECT_FALSE(player_.StepBack(1));
  EXPECT_FALSE(player_.StepForward(1));
  EXPECT_EQ(PositionMs(), 1000);
  EXPECT_EQ(player_.Graph()->Stop(), VFW_E_WRONG_STATE);
}

TEST(PlayerStates, GraphNotResetRefusesTransport) {
  CMediaGraph g(2, nullptr, nullptr);
  // Before ResetForUse, every transport call returns -1; after it, Pause fails with E_FAIL because
  // there is no pipeline.
  EXPECT_EQ(g.Run(), -1);
  EXPECT_EQ(g.Pause(), -1);
  EXPECT_EQ(g.Stop(), -1);
  g.ResetForUse(1);
  EXPECT_EQ(g.Pause(), E_FAIL);  // no pipeline yet: state unchanged
  EXPECT_EQ(g.State(), PlayerState::Empty);
  CVideoPlayer unattached;
  // A player without surfaces refuses to open, and its queries report nothing.
  EXPECT_FALSE(unattached.Open(Recording("two.mp4", "--duration 2")));
  EXPECT_EQ(unattached.DurationMs(), 0u);
  CapturedFrame f;
  EXPECT_TRUE(unattached.CaptureFrame(0, f));  // no graph: nothing to capture
  EXPECT_TRUE(f.pixels.empty());
  EXPECT_FALSE(unattached.SetRate(1.0f));
  EXPECT_EQ(unattached.CheckFilters(), -1);
}

// Counts this process's descriptors whose /proc/self/fd link equals path exactly; this relies on
// Linux procfs.
int OpenDescriptorsTo(const std::string& path) {
  namespace fs = std::filesystem;
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) == fs::path(path))
      ++n;
  }
  return n;
}

TEST_F(PlayerTest, OpeningASecondRecordingReplacesThePlayingOne) {
  const std::string first = Recording("two.mp4", "--duration 2");
  const std::string second = Recording("front.mp4", "--duration 1 --no-rear");
  ASSERT_TRUE(player_.Open(first));
  ASSERT_TRUE(player_.Play());
  g_usleep(200 * 1000);
  // The playing recording holds its file open. Opening the second must release it, and Close must
  // release the second.
  EXPECT_GE(OpenDescriptorsTo(first), 1);
  ASSERT_TRUE(player_.Open(second));
  EXPECT_EQ(OpenDescriptorsTo(first), 0);
  EXPECT_EQ(player_.Graph()->FileName(), second);
  EXPECT_EQ(player_.Graph()->State(), PlayerState::Stopped);
  EXPECT_EQ(player_.Graph()->VideoPinCount(), 1);
  EXPECT_EQ(player_.DurationMs(), 1000u);
  EXPECT_EQ(Code(0), 0);
  ASSERT_TRUE(player_.Close());
  EXPECT_EQ(player_.Graph(), nullptr);
  EXPECT_EQ(OpenDescriptorsTo(second), 0);
}

// The graph a new recording replaces is rewound on its way out; it takes the
// position without decoding or showing a picture.
TEST_F(PlayerTest, ARetiredGraphTakesPositionsWithoutDecoding) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  CMediaGraph* g = player_.Graph();
  ASSERT_EQ(g->Pause(), S_OK);
  ASSERT_TRUE(player_.SeekMs(1010));
  test::DrainMainLoop();
  const int shown = front_.Frames();
  // After Retire, SetPosition succeeds, but the capture still shows frame 30 and no new frame
  // reaches the surface.
  g->Retire();
  EXPECT_EQ(g->SetPosition(0), S_OK);
  EXPECT_EQ(Code(0), 30);
  test::DrainMainLoop();
  EXPECT_EQ(front_.Frames(), shown);
}

TEST_F(PlayerTest, VolumeIsASettingEveryNewGraphTakesOver) {
  player_.SetVolume(32768);
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  // Volume 0 to 65535 maps to 0.0 to 1.0, so 32768 gives about 0.50001. A value set before Open,
  // or after the last Open, carries into the next graph.
  EXPECT_NEAR(player_.Graph()->OutputVolume(), 32768.0 / 65535.0, 1e-6);
  player_.SetVolume(65535);
  EXPECT_DOUBLE_EQ(player_.Graph()->OutputVolume(), 1.0);
  player_.SetVolume(0);
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  EXPECT_DOUBLE_EQ(player_.Graph()->OutputVolume(), 0.0);
}

TEST_F(PlayerTest, SurfacesGetPicturesAtTheirSizeAndFollowResizes) {
  ASSERT_TRUE(player_.Open(Recording("two.mp4", "--duration 2")));
  test::DrainMainLoop();
  ASSERT_NE(front_.Last(), nullptr);
  ASSERT_NE(rear_.Last(), nullptr);
  // The 640x360 front picture is scaled down to the 320x180 surface. After a resize to 480x270,
  // RefreshVideo and RefreshPausedFrame deliver the paused frame 30 at the new size.
  EXPECT_EQ(front_.Last()->width(), 320);
  EXPECT_EQ(front_.Last()->height(), 180);
  EXPECT_EQ(rear_.Last()->width(), 160);
  EXPECT_EQ(FrameCode(*front_.Last()), 0);
  // Paused, resized: the next paint refreshes the video and the paused frame.
  ASSERT_EQ(player_.Graph()->Pause(), S_OK);
  ASSERT_TRUE(player_.SeekMs(1000));
  front_.Resize(480, 270);
  const int redraws = front_.Redraws();
  EXPECT_EQ(player_.Graph()->RefreshVideo(), S_OK);
  EXPECT_GT(front_.Redraws(), redraws);
  ASSERT_TRUE(player_.RefreshPausedFrame());
  test::DrainMainLoop();
  EXPECT_EQ(front_.Last()->width(), 480);
  EXPECT_EQ(front_.Last()->height(), 270);
  EXPECT_EQ(FrameCode(*front_.Last()), 30);
  // A surface larger than the picture gets the native picture to stretch.
  rear_.Resize(1000, 600);
  player_.Graph()->RefreshVideo();
  ASSERT_TRUE(player_.RefreshPausedFrame());
  test::DrainMainLoop();
  // The 1000x600 rear surface is larger than the 320x180 native rear picture, so it receives the
  // picture 320 wide.
  EXPECT_EQ(rear_.Last()->width(), 320);
  EXPECT_EQ(FrameCode(*rear_.Last()), 30);
}

TEST_F(PlayerTest, CheckFiltersFindsEveryRole) {
  // An attached player's CheckFilters returns 1, unlike the -1 of the unattached player above.
  EXPECT_EQ(player_.CheckFilters(), 1);
}

}  // namespace
}  // namespace vantor
