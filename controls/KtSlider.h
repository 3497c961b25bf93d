// KtSlider: the skinned slider. Its look is built from five part pictures
// (tics, back track, filled track, thumb, thumb while dragging) and
// background pictures; a press anywhere jumps the value to the pointer and
// every move while dragging posts the value to the dialog.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "controls/KtControl.h"
#include "skin/ImageLayer.h"

namespace vantor {

class KtSlider : public KtControl {
 public:
  KtSlider() = default;
  ~KtSlider() override;

  void ApplySkin(const ControlDescription& description) override;
  void SetVertical(bool vertical) { vertical_ = vertical; }
  bool vertical() const { return vertical_; }
  // Rejected as a whole (false, nothing changes) when min >= max, the value
  // is outside [min, max] or max - min < page. Negative margins become 0.
  bool SetRange(int32_t minimum, int32_t maximum, int32_t page, int32_t value,
                const SliderMargins& margins);
  bool SetPartImage(int32_t part, const ImageSpec& spec);
  bool HasPartImage(int32_t part) const;
  bool AddBackground(const ImageSpec& spec);

  int32_t minimum() const { return minimum_; }
  int32_t maximum() const { return maximum_; }
  int32_t page() const { return page_; }
  int32_t value() const { return value_; }
  const SliderMargins& margins() const { return margins_; }
  // Clamps to the range and repaints.
  void SetValue(int32_t value);
  bool dragging() const { return dragging_; }

  const SkinRect& trackRect() const { return track_; }
  SkinRect FillRect() const;
  const SkinRect& thumbRect() const { return thumb_; }
  // The value a horizontal drag gives at x (client coordinates).
  int32_t ValueAt(int x) const;

  void OnDraw(cairo_t* cr, uint32_t action, uint32_t state) override;
  bool WantsMouse() const override { return true; }
  void OnMousePress(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseRelease(int x, int y) override;

 private:
  void ComputeTrack(int w, int h);
  void ComputeThumb();
  void Paint(cairo_t* cr);

  std::array<std::unique_ptr<ImageLayer>, 5> parts_;
  std::vector<std::unique_ptr<ImageLayer>> backgrounds_;
  int32_t minimum_ = 0;
  int32_t maximum_ = 100;
  int32_t value_ = 0;
  int32_t page_ = 20;
  SliderMargins margins_;
  bool vertical_ = false;
  bool dragging_ = false;
  std::optional<SkinRect> lastClient_;
  SkinRect track_;
  SkinRect thumb_;
};

}  // namespace vantor
