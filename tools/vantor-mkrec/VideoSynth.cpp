/*
 * Paints one synthetic YUV frame in place, with the chroma planes at half width and half height: a
 * moving scene, optional grain, a frame-number label and a 16-cell binary frame code along the
 * top. Draw fixes the order, so the label and code are painted over the scene and grain and keep
 * exact values. The scene moves with the given time plus scene_offset_s_, while the grain and
 * label depend only on the frame number. All drawing goes through FillLuma and FillChroma, which
 * take pixel rectangles and map them onto the chroma planes.
 */
#include "tools/vantor-mkrec/VideoSynth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vantor {
namespace {

// 16 and 235 are the limits of video-range luma, the same limits the grain clamps to.
constexpr uint8_t kCodeBlack = 16;
constexpr uint8_t kCodeWhite = 235;
constexpr uint8_t kNeutralChroma = 128;

// 5x7 glyphs, one byte per row, bit 4 the leftmost column.
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Any character missing from the table draws as the last entry, the blank, so that entry must stay
// last.
const Glyph& GlyphFor(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) {
      return g;
    }
  }
  return kGlyphs[std::size(kGlyphs) - 1];
}

// The rectangle is half-open, [x0, x1) × [y0, y1), and is not clipped, so callers keep it inside
// the plane.
void FillLuma(const YuvPlanes& p, int x0, int y0, int x1, int y1, uint8_t value) {
  for (int y = y0; y < y1; ++y) {
    std::fill(p.data[0] + y * p.stride[0] + x0, p.data[0] + y * p.stride[0] + x1, value);
  }
}

void FillChroma(const YuvPlanes& p, int x0, int y0, int x1, int y1, uint8_t cb, uint8_t cr) {
  // Odd edges round outward: x0 = 3 and x1 = 8 cover chroma columns 1 to 3.
  for (int y = y0 / 2; y < (y1 + 1) / 2; ++y) {
    std::fill(p.data[1] + y * p.stride[1] + x0 / 2, p.data[1] + y * p.stride[1] + (x1 + 1) / 2, cb);
    std::fill(p.data[2] + y * p.stride[2] + x0 / 2, p.data[2] + y * p.stride[2] + (x1 + 1) / 2, cr);
  }
}

}  // namespace

VideoSynth::VideoSynth(int width, int height, Camera camera)
    : width_(width), height_(height), camera_(camera) {}

// This gives the same band height as DrawFrameCode for frames at least 8 rows tall.
int VideoSynth::BandHeight() const {
  return std::max(8, height_ / 8);
}

void VideoSynth::Draw(int64_t frame_number, double seconds, const YuvPlanes& planes) const {
  DrawScene(seconds + scene_offset_s_, planes);
  if (detail_) {
    AddGrain(frame_number, planes);
  }
  DrawLabel(frame_number, planes);
  DrawFrameCode(frame_number, width_, height_, planes);
}

void VideoSynth::DrawFrameCode(int64_t frame_number, int width, int height,
                               const YuvPlanes& planes) {
  // The min keeps the band inside frames shorter than 8 rows.
  const int band = std::min(height, std::max(8, height / 8));
  for (int i = 0; i < 16; ++i) {
    // Bit 15 is the leftmost cell and only the low 16 bits are shown, so frame 65536 looks like
    // frame 0.
    const bool one = ((frame_number >> (15 - i)) & 1) != 0;
    // The cell edges use i * width / 16, so the cells cover the whole width even when it is not a
    // multiple of 16: 100 pixels give edges 0, 6, 12, 18, 25 and so on.
    FillLuma(planes, i * width / 16, 0, (i + 1) * width / 16, band, one ? kCodeWhite : kCodeBlack);
  }
  // Neutral chroma leaves the code cells pure black or white.
  FillChroma(planes, 0, 0, width, band, kNeutralChroma, kNeutralChroma);
}

void VideoSynth::DrawScene(double seconds, const YuvPlanes& p) const {
  const bool front = camera_ == Camera::kFront;
  // The horizon sits at 55% of the height, which is row 594 of 1080.
  const int horizon = height_ * 11 / 20;
  // Sky: a diagonal triangle-wave gradient drifting sideways.
  const int period = std::max(32, width_ / 2);
  // The two cameras drift their skies in opposite directions.
  const int shift = static_cast<int>(seconds * period * 0.4) * (front ? 1 : -1);
  for (int y = 0; y < horizon; ++y) {
    uint8_t* row = p.data[0] + y * p.stride[0];
    for (int x = 0; x < width_; ++x) {
      int v = (x + y / 2 + shift) % period;
      // The C++ % operator keeps the sign of a negative shift, so one period is added back.
      v = v < 0 ? v + period : v;
      const int tri = v < period / 2 ? v : period - v;
      // tri runs from 0 to period/2, so the luma spans 90 to 200.
      row[x] = static_cast<uint8_t>(90 + tri * 110 / (period / 2));
    }
  }
  FillChroma(p, 0, 0, width_, horizon, front ? 100 : 160, front ? 160 : 100);

  // Road: dark grey with a dashed centre line whose dashes run downwards.
  FillLuma(p, 0, horizon, width_, height_, 60);
  FillChroma(p, 0, horizon, width_, height_, front ? 120 : 136, front ? 136 : 120);
  const int dash = std::max(4, (height_ - horizon) / 3);
  // A growing offset moves the dash pattern down by 2.5 dash lengths per second.
  const int offset = static_cast<int>(seconds * dash * 2.5) % (2 * dash);
  const int lane_w = std::max(2, width_ / 40);
  for (int y = horizon; y < height_; ++y) {
    // The added 2 * dash keeps the numerator non-negative, since the offset stays below 2 * dash.
    if (((y - horizon + 2 * dash - offset) / dash) % 2 == 0) {
      const int cx = width_ / 2;
      FillLuma(p, std::max(0, cx - lane_w), y, std::min(width_, cx + lane_w), y + 1, 200);
    }
  }

  // A box crossing the sky and coming back (a car on the next lane).
  const int box = std::max(8, height_ / 6);
  // The box moves back and forth with a period of 8 s: the phase runs from 0 to 2 and along goes 0
  // → 1 → 0.
  const double phase = std::fmod(seconds * 0.25, 2.0);
  const double along = phase < 1 ? phase : 2 - phase;
  const int bx = static_cast<int>(along * (width_ - box));
  // The box is kept at least two rows below the frame-code band.
  const int by = std::max(BandHeight() + 2, horizon - box - height_ / 20);
  FillLuma(p, bx, by, std::min(width_, bx + box), std::min(height_, by + box), 225);
  FillChroma(p, bx, by, std::min(width_, bx + box), std::min(height_, by + box), front ? 80 : 180,
             front ? 200 : 90);
}

void VideoSynth::AddGrain(int64_t frame_number, const YuvPlanes& p) const {
  // xorshift32, seeded per frame and camera: cheap enough for 1080p at many
  // frames a second, and the same recording on every run.
  uint32_t state = static_cast<uint32_t>(frame_number) * 2654435761u +
                   (camera_ == Camera::kFront ? 0x9E3779B9u : 0x7F4A7C15u);
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  // The first output is thrown away so that nearby frame numbers do not begin with nearly equal
  // values.
  next();
  // Luma grain of -12..+11, chroma grain of -4..+3, clamped to video range.
  auto add = [](uint8_t* px, int noise) {
    *px = static_cast<uint8_t>(std::clamp(*px + noise, 16, 235));
  };
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = p.data[0] + y * p.stride[0];
    // Luma is taken in groups of four, so up to three right-hand columns get no grain.
    for (int x = 0; x + 3 < width_; x += 4) {
      const uint32_t r = next();
      for (int k = 0; k < 4; ++k) {
        // Each byte of r becomes one pixel's noise: (byte % 24) - 12.
        add(row + x + k, static_cast<int>((r >> (8 * k)) % 24) - 12);
      }
    }
  }
  // Both chroma planes draw from the same generator after the luma, so this plane order fixes the
  // grain pattern.
  for (int plane = 1; plane < 3; ++plane) {
    for (int y = 0; y < (height_ + 1) / 2; ++y) {
      uint8_t* row = p.data[plane] + y * p.stride[plane];
      for (int x = 0; x + 3 < (width_ + 1) / 2; x += 4) {
        const uint32_t r = next();
        for (int k = 0; k < 4; ++k) {
          add(row + x + k, static_cast<int>((r >> (8 * k)) & 7) - 4);
        }
      }
    }
  }
}

void VideoSynth::DrawLabel(int64_t frame_number, const YuvPlanes& p) const {
  const std::string text =
      std::string(camera_ == Camera::kFront ? "F " : "R ") + std::to_string(frame_number);
  // A 1080-row frame gives a scale of 18.
  const int scale = std::max(1, height_ / 60);
  const int glyph_w = 6 * scale;
  const int x0 = scale * 2;
  const int y0 = height_ - 9 * scale;
  // The label is skipped when it would reach into the frame-code band.
  if (y0 < BandHeight()) {
    return;
  }
  // The background box is clipped at the right edge of the frame.
  const int box_w = std::min(width_ - x0, static_cast<int>(text.size()) * glyph_w + 2 * scale);
  FillLuma(p, x0 - scale, y0 - scale, x0 + box_w, y0 + 8 * scale, 16);
  FillChroma(p, x0 - scale, y0 - scale, x0 + box_w, y0 + 8 * scale, 128, 128);
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = GlyphFor(text[i]);
    // Each glyph cell is 6 * scale wide: 5 glyph columns plus a one-column gap.
    const int gx = x0 + static_cast<int>(i) * glyph_w;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if ((g.rows[row] >> (4 - col)) & 1) {
          const int px = gx + col * scale;
          const int py = y0 + row * scale;
          // Glyph pixels that would cross the right edge are skipped.
          if (px + scale <= width_) {
            FillLuma(p, px, py, px + scale, py + scale, 235);
          }
        }
      }
    }
  }
}

}  // namespace vantor
