#pragma once
// Where a camera's pictures appear. Implemented by the video view widget and
// by test surfaces. Called on the UI thread only.
#include <memory>

#include "playback/VideoFrame.h"

namespace vantor {

class IVideoSurface {
 public:
  virtual ~IVideoSurface() = default;
  // Size the pictures are shown at, in pixels; 0 x 0 when not known yet
  // (pictures then come at their native size).
  virtual void SurfaceSize(int& width, int& height) const = 0;
  // A new picture to show.
  virtual void ShowFrame(std::shared_ptr<const VideoFrame> frame) = 0;
  // Draw the last picture again.
  virtual void Redraw() = 0;
};

}  // namespace vantor
