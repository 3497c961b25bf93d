#pragma once
// Shared helpers of the playback tests: recordings made by vantor-mkrec at
// test time (each distinct command line once per run), a surface that keeps
// what it was shown, and the reader of the frame code drawn into every frame.
#include <string>

#include "playback/IVideoSurface.h"
#include "playback/VideoFrame.h"

namespace vantor::test {

// Makes (once per process) a recording with `vantor-mkrec <file> <args>` in a
// temporary folder and returns its path. `file` names the output (its
// extension chooses the container).
std::string Recording(const std::string& file, const std::string& args);
// A file in the temporary folder with the given bytes.
std::string WriteFile(const std::string& file, const std::string& bytes);
std::string TempDir();
std::string ReadWholeFile(const std::string& path);
std::string Mkrec();
std::string Inspect();
// Runs a command; returns its exit status and its standard output.
int RunCommand(const std::string& command, std::string* out = nullptr);

// The frame number drawn into the top band of the picture (16 blocks,
// most significant bit first, white = 1).
int FrameCode(const CapturedFrame& frame);
int FrameCode(const VideoFrame& frame);

// Runs the default main context until nothing is pending.
void DrainMainLoop();

class MemorySurface final : public IVideoSurface {
 public:
  MemorySurface(int width, int height) : width_(width), height_(height) {}
  void SurfaceSize(int& width, int& height) const override {
    width = width_;
    height = height_;
  }
  void ShowFrame(std::shared_ptr<const VideoFrame> frame) override {
    last_ = std::move(frame);
    ++frames_;
  }
  void Redraw() override { ++redraws_; }
  const VideoFrame* Last() const { return last_.get(); }
  int Frames() const { return frames_; }
  int Redraws() const { return redraws_; }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  int width_;
  int height_;
  std::shared_ptr<const VideoFrame> last_;
  int frames_ = 0;
  int redraws_ = 0;
};

}  // namespace vantor::test
