#pragma once
// One built graph for one recording: the parse filter, a decoder, converter
// and renderer per camera, and the sound chain, in a GStreamer pipeline.
// Positions are 100-ns units here. Every call runs on the UI thread; what the
// streaming threads report (errors, warnings, end of stream) is read from the
// pipeline's bus by polling, never by callbacks.
#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback/CStreamParseFilter.h"
#include "playback/CVideoRenderer.h"
#include "playback/GstHandles.h"
#include "playback/IVideoSurface.h"
#include "playback/MediaResult.h"
#include "playback/PlayerState.h"

namespace vantor {

class CMediaGraph {
 public:
  CMediaGraph(int layout, IVideoSurface* front, IVideoSurface* rear);
  ~CMediaGraph();
  CMediaGraph(const CMediaGraph&) = delete;
  CMediaGraph& operator=(const CMediaGraph&) = delete;

  // The player's reset for use: ready, state Empty, the text option to hand on.
  void ResetForUse(uint8_t text_option);

  MediaResult Open(const std::string& path);
  void Teardown();
  // The graph is about to be closed: its renderers let go of their surfaces
  // and positioning only takes the position, decoding no picture that
  // nobody would see.
  void Retire();
  bool Retired() const { return retired_; }
  MediaResult Run();
  MediaResult Pause();
  MediaResult Stop();
  MediaResult CurrentPosition(int64_t& out);
  MediaResult Duration(int64_t& out);
  MediaResult SetPosition(int64_t pos);
  MediaResult RepaintFront();
  MediaResult RefreshVideo();
  // One frame of the front camera forward, both cameras and the sound with
  // it: an accurate seek to the start of the next front frame. False when
  // there is no picture to step from, no next frame, or the seek fails.
  bool FrameStep();
  // The picture of camera `view` (0 front, 1 rear) at its native size. S_OK
  // with `out` filled, S_OK with `out` empty when that renderer does not
  // exist, E_FAIL when no picture can be captured.
  MediaResult CurrentImage(int view, CapturedFrame& out);

  void SetVolume(double volume);
  bool HasPipeline() const { return pipeline_ != nullptr; }
  PlayerState State() const { return state_; }
  int VideoPinCount() const { return video_pins_; }
  bool Ready() const { return ready_; }
  bool Built() const { return built_; }
  float Rate() const { return rate_; }
  void SetRequestedRate(float rate) { rate_ = rate; }
  const std::string& FileName() const { return file_name_; }
  // The parse filter's text interface; null without a parse filter.
  IStreamText* StreamText() { return parse_.get(); }
  const CStreamParseFilter* ParseFilter() const { return parse_.get(); }
  const CVideoRenderer* Renderer(int view) const;
  // The last error and warning the pipeline reported (empty when none).
  const std::string& LastError() const { return last_error_; }
  const std::string& LastWarning() const { return last_warning_; }
  // The rate the pipeline plays at now (the requested rate takes effect at Run).
  double AppliedRate() const { return applied_rate_; }
  // Output volume of the sound chain (0 to 1); -1 without a sound chain.
  double OutputVolume() const;
  // Names of the elements in the pipeline, in no particular order.
  std::vector<std::string> ElementNames() const;
  // Reads what the pipeline reported since the last call.
  void PollBus();

 private:
  MediaResult AddFilter(GstElement* element, GstElement*& member);
  int AudioValue() const;
  MediaResult AddAudioFilters(int audio_value, const char* decoder_name);
  void ConnectAudio(int audio_value);
  MediaResult AddRenderer(const char* name, IVideoSurface* surface,
                          std::unique_ptr<CVideoRenderer>& member);
  int ConnectFilters(GstElement* upstream, GstElement* downstream);
  MediaResult BuildOneCamera();
  MediaResult BuildTwoCameras();
  MediaResult ConnectAndCue(int audio);
  void StopWhenReady();
  void WaitForPreroll(GstClockTime timeout);
  bool Seek(int64_t pos_ns, double rate);
  void RemoveIdleFilters();
  void ApplySurfaceSizes();

  int layout_;
  IVideoSurface* front_;
  IVideoSurface* rear_;
  GstElementPtr pipeline_;
  std::unique_ptr<CStreamParseFilter> parse_;
  GstElement* decoder1_ = nullptr;
  GstElement* decoder2_ = nullptr;
  GstElement* converter1_ = nullptr;
  GstElement* converter2_ = nullptr;
  std::unique_ptr<CVideoRenderer> renderer1_;
  std::unique_ptr<CVideoRenderer> renderer2_;
  GstElement* audio_decoder_ = nullptr;
  GstElement* audio_renderer_ = nullptr;
  bool ready_ = false;
  bool built_ = false;
  float rate_ = 1.0f;
  double applied_rate_ = 1.0;
  int64_t cached_duration_ = 0;
  PlayerState state_ = PlayerState::Empty;
  int video_pins_ = 0;
  std::string file_name_;
  uint8_t text_option_ = 0;
  double volume_ = 1.0;
  // Set by the end of the stream (or a fatal error) and by seeks to the end:
  // the position then reads as the duration, which is how the main window
  // finds the end of a recording.
  bool at_end_ = false;
  bool retired_ = false;
  int64_t last_position_ = 0;
  std::string last_error_;
  std::string last_warning_;
};

}  // namespace vantor
