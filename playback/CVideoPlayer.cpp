#include "playback/CVideoPlayer.h"

#include <gst/gst.h>

#include <cmath>
#include <initializer_list>

namespace vantor {
namespace {

bool FactoriesExist(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    GstElementFactory* f = gst_element_factory_find(name);
    if (f == nullptr)
      return false;
    gst_object_unref(f);
  }
  return true;
}

}  // namespace

CVideoPlayer::CVideoPlayer() {
  if (!gst_is_initialized())
    gst_init(nullptr, nullptr);
}

CVideoPlayer::~CVideoPlayer() {
  Close();
  FinishRetiring();
}

void CVideoPlayer::FinishRetiring() {
  if (retiring_.joinable())
    retiring_.join();
}

void CVideoPlayer::NewGraph() {
  graph_ = std::make_unique<CMediaGraph>(layout_, front_, rear_);
  graph_->ResetForUse(text_option_);
  graph_->SetVolume(volume_ / 65535.0);
}

void CVideoPlayer::Attach(IVideoSurface* front, IVideoSurface* rear) {
  layout_ = 2;
  front_ = front;
  rear_ = rear;
  if (!graph_)
    NewGraph();
}

int CVideoPlayer::CheckFilters() const {
  if (!graph_ || !FactoriesExist({"filesrc", "qtdemux", "matroskademux"}))
    return -1;
  if (!FactoriesExist({"h264parse", "avdec_h264"}))
    return -2;
  if (!FactoriesExist({"aacparse", "avdec_aac"}))
    return -3;
  if (!FactoriesExist({"videobalance"}))
    return -4;
  return 1;
}

bool CVideoPlayer::Open(const std::string& path) {
  if (front_ == nullptr || path.empty())
    return false;
  if (graph_) {
    // The old graph is stopped, rewound and closed without decoding another
    // picture, and it finishes shutting down while the new one builds.
    graph_->Retire();
    graph_->Stop();
  }
  SeekMs(0);
  Close();
  NewGraph();
  const MediaResult r = graph_->Open(path);
  // When Open returns, the old recording's file is released.
  FinishRetiring();
  if (r == 1) {
    Close();
    return false;
  }
  return true;
}

bool CVideoPlayer::Close() {
  if (graph_ && graph_->Retired()) {
    // Shutting a pipeline down waits for every streaming thread to finish
    // its buffer; a retired graph no longer touches the surfaces, so that
    // wait runs on a thread of its own instead of delaying the next graph.
    FinishRetiring();
    retiring_ = std::thread([graph = std::move(graph_)]() mutable { graph.reset(); });
    return true;
  }
  graph_.reset();
  return true;
}

bool CVideoPlayer::Play() {
  if (!graph_)
    return true;
  return !MediaFailed(graph_->Run());
}

bool CVideoPlayer::SeekMs(int32_t ms) {
  if (!graph_ || !graph_->HasPipeline())
    return true;
  return !MediaFailed(graph_->SetPosition(static_cast<int64_t>(ms) * 10000));
}

// Steps act only on a running or paused graph, from its current position.
bool CVideoPlayer::StepFrom(int64_t& pos) {
  if (!graph_)
    return false;
  const PlayerState s = graph_->State();
  if (s != PlayerState::Running && s != PlayerState::Paused)
    return false;
  return !MediaFailed(graph_->CurrentPosition(pos));
}

bool CVideoPlayer::StepBack(double seconds) {
  int64_t pos = 0;
  if (!StepFrom(pos))
    return false;
  int64_t target = pos + static_cast<int64_t>(std::trunc(seconds * -10000.0 * 1000.0));
  if (target < 0)
    target = 0;
  if (!graph_->HasPipeline())
    return true;
  return !MediaFailed(graph_->SetPosition(target));
}

bool CVideoPlayer::StepForward(double seconds) {
  int64_t pos = 0;
  int64_t dur = 0;
  if (!StepFrom(pos))
    return false;
  if (MediaFailed(graph_->Duration(dur)))
    return false;
  int64_t target = pos + static_cast<int64_t>(std::trunc(seconds * 10000.0 * 1000.0));
  if (target > dur)
    target = dur;
  return !MediaFailed(graph_->SetPosition(target));
}

bool CVideoPlayer::SetRate(float rate) {
  if (!graph_)
    return false;
  const PlayerState was = graph_->State();
  graph_->Pause();
  graph_->SetRequestedRate(rate);
  if (was == PlayerState::Running)
    graph_->Run();
  return true;
}

uint64_t CVideoPlayer::DurationMs() {
  if (!graph_)
    return 0;
  int64_t dur = 0;
  graph_->Duration(dur);
  return dur > 0 ? static_cast<uint64_t>(dur / 10000) : 0;
}

bool CVideoPlayer::RefreshPausedFrame() {
  if (!graph_ || graph_->State() == PlayerState::Running)
    return true;
  int64_t pos = 0;
  if (MediaFailed(graph_->CurrentPosition(pos)))
    return false;
  return !MediaFailed(graph_->SetPosition(pos));
}

bool CVideoPlayer::CaptureFrame(int view, CapturedFrame& bitmap) {
  if (!graph_)
    return true;
  CapturedFrame image;
  if (MediaFailed(graph_->CurrentImage(view, image)) || image.pixels.empty())
    return false;
  bitmap = std::move(image);
  return true;
}

void CVideoPlayer::SetVolume(uint16_t level) {
  volume_ = level;
  if (graph_)
    graph_->SetVolume(level / 65535.0);
}

}  // namespace vantor
