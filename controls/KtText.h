// KtText: one line or block of text in the skin's font and colour over the
// dialog background, with optional background pictures. The text shown is
// the item's window text; the skin's text is its default.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "controls/KtControl.h"
#include "skin/ImageLayer.h"

namespace vantor {

class KtText : public KtControl {
 public:
  KtText() = default;
  ~KtText() override;

  void ApplySkin(const ControlDescription& description) override;
  void SetTextSpec(const TextSpec& spec);
  const TextSpec* textSpec() const { return spec_ ? &*spec_ : nullptr; }
  bool AddBackground(const ImageSpec& spec);
  size_t backgroundCount() const { return backgrounds_.size(); }
  // The window text, and a repaint.
  void SetText(const std::string& text);
  // How many paints found a new client size (the first always does).
  int sizeChanges() const { return sizeChanges_; }

  void OnDraw(cairo_t* cr, uint32_t action, uint32_t state) override;

 private:
  std::optional<TextSpec> spec_;
  std::vector<std::unique_ptr<ImageLayer>> backgrounds_;
  SkinRect lastClient_{0, 0, -1, -1};
  int sizeChanges_ = 0;
};

}  // namespace vantor
