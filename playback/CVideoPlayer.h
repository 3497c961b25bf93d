#pragma once
// The player the main window owns for its whole life: builds one graph per
// recording on its two video surfaces and offers transport in milliseconds.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "playback/CMediaGraph.h"
#include "playback/IVideoSurface.h"
#include "playback/VideoFrame.h"

namespace vantor {

class CVideoPlayer {
 public:
  CVideoPlayer();
  ~CVideoPlayer();
  CVideoPlayer(const CVideoPlayer&) = delete;
  CVideoPlayer& operator=(const CVideoPlayer&) = delete;

  void Attach(IVideoSurface* front, IVideoSurface* rear);
  // 1 when every element each role needs exists; -1 parse filter (demuxers),
  // -2 H.264 decoder, -3 AAC decoder, -4 brightness filter.
  int CheckFilters() const;
  bool Open(const std::string& path);
  bool Close();
  bool Play();
  bool SeekMs(int32_t ms);
  bool StepBack(double seconds);
  bool StepForward(double seconds);
  bool SetRate(float rate);
  uint64_t DurationMs();
  bool RefreshPausedFrame();
  // The current picture of camera `view` (0 front, 1 rear) at the recording's
  // native size, top-down, 4 bytes per pixel. True without a graph (nothing
  // captured); false when that camera has no picture.
  bool CaptureFrame(int view, CapturedFrame& bitmap);

  // Output volume as a 16-bit level (0 to 65535); a new graph takes it over.
  void SetVolume(uint16_t level);
  uint16_t Volume() const { return volume_; }

  // The current graph (null when none), for its state, pin count and text.
  CMediaGraph* Graph() { return graph_.get(); }
  uint8_t TextOption() const { return text_option_; }
  void SetTextOption(uint8_t option) { text_option_ = option; }
  int Layout() const { return layout_; }

 private:
  void NewGraph();
  // The current position of a graph that can step (running or paused).
  bool StepFrom(int64_t& pos);
  // Waits until the graph retired by the last Open has shut down.
  void FinishRetiring();

  int layout_ = 0;
  IVideoSurface* front_ = nullptr;
  IVideoSurface* rear_ = nullptr;
  std::unique_ptr<CMediaGraph> graph_;
  // Shuts down the graph a new recording replaced, while the new one builds.
  std::thread retiring_;
  uint8_t text_option_ = 1;
  uint16_t volume_ = 0xFFFF;
};

}  // namespace vantor
