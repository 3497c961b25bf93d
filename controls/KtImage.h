// KtImage: one skin picture over the dialog background (logos, icons).
#pragma once

#include <memory>

#include "controls/KtControl.h"
#include "skin/ImageLayer.h"

namespace vantor {

class KtImage : public KtControl {
 public:
  KtImage() = default;
  ~KtImage() override;

  void ApplySkin(const ControlDescription& description) override;
  bool SetPicture(const ImageSpec& spec);
  const ImageLayer* picture() const { return picture_.get(); }
  int sizeChanges() const { return sizeChanges_; }

  void OnDraw(cairo_t* cr, uint32_t action, uint32_t state) override;

 private:
  std::unique_ptr<ImageLayer> picture_;
  // Starts with a -1 size so the first draw always counts as a resize.
  SkinRect lastClient_{0, 0, -1, -1};
  // Counts the draws whose client size differed from the previous one, the first draw included.
  int sizeChanges_ = 0;
};

}  // namespace vantor
