#pragma once

#include <cstdint>

namespace vantor {

// Three planes of a 4:2:0 picture (Y full size, Cb and Cr half size each way).
struct YuvPlanes {
  uint8_t* data[3] = {nullptr, nullptr, nullptr};
  int stride[3] = {0, 0, 0};
};

// Draws the test picture of one camera: a sky with a drifting gradient, a road
// with lane marks running towards the viewer, a box crossing the picture, the
// camera's letter and frame number in the lower left, and the frame code in
// the top band. Each camera has its own tint (front warm, rear cool) so a
// person tells them apart at a glance.
class VideoSynth {
 public:
  enum class Camera { kFront, kRear };

  VideoSynth(int width, int height, Camera camera);

  void Draw(int64_t frame_number, double seconds, const YuvPlanes& planes) const;

  // Moves the scene's motion by this many seconds, so recordings made with
  // different seeds do not all look alike. The frame code is unaffected.
  void SetSceneOffset(double seconds) { scene_offset_s_ = seconds; }

  // With detail on, every frame gets fresh film grain over the scene (not over
  // the label or the frame code), so the encoder spends the bitrate it is
  // given as it would on a real camera's picture instead of a few flat areas.
  void SetDetail(bool detail) { detail_ = detail; }

  // Rows 0 to BandHeight()-1 hold the frame code.
  int BandHeight() const;

  // The frame code: 16 blocks across the band, block i white (luma 235) when
  // bit 15-i of the frame number is set, black (luma 16) when not.
  static void DrawFrameCode(int64_t frame_number, int width, int height, const YuvPlanes& planes);

 private:
  void DrawScene(double seconds, const YuvPlanes& planes) const;
  void AddGrain(int64_t frame_number, const YuvPlanes& planes) const;
  void DrawLabel(int64_t frame_number, const YuvPlanes& planes) const;

  int width_;
  int height_;
  Camera camera_;
  double scene_offset_s_ = 0;
  bool detail_ = false;
};

}  // namespace vantor
