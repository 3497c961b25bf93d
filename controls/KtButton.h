// KtButton: the skinned push and check button. Seven state pictures over
// the dialog background behind it, an optional caption, a hover look, and
// a checked flag that the dialog reads and writes.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "controls/KtControl.h"
#include "skin/ImageLayer.h"

namespace vantor {

enum ButtonState : int32_t {
  kStateNormal = 0,
  kStateChecked = 1,
  kStatePushed = 2,
  kStateDisabled = 3,
  kStateHover = 4,
  kStatePushed2 = 5,
  kStateHover2 = 6,
};

class KtButton : public KtControl {
 public:
  KtButton() = default;
  ~KtButton() override;

  void ApplySkin(const ControlDescription& description) override;
  void SetButtonKind(int32_t kind) { kind_ = kind; }
  int32_t buttonKind() const { return kind_; }
  // False for an empty image id, a state out of range or an image that
  // cannot be bound (the state then has no picture).
  bool SetStateImage(int32_t state, const ImageSpec& spec);
  bool HasStateImage(int32_t state) const;
  void SetCaption(const TextSpec& caption);
  const TextSpec* caption() const { return caption_ ? &*caption_ : nullptr; }

  // Writing does not repaint; the dialog invalidates the button after.
  bool checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }
  bool hovering() const { return hovering_; }

  // Draws one state picture (and the caption) into `cr`, the button's
  // client coordinates.
  void DrawState(cairo_t* cr, int32_t state);
  // The state the item state bits select.
  int32_t StateForItemState(uint32_t itemState) const;
  // The state the last paint showed (-1 before the first).
  int32_t lastDrawnState() const { return lastDrawn_; }

  void TransferBackground(cairo_surface_t* parentBackground) override;

  void OnDraw(cairo_t* cr, uint32_t action, uint32_t state) override;
  bool WantsMouse() const override { return true; }
  void OnMouseMove(int x, int y) override;
  void OnMouseHover(int x, int y) override;
  void OnMouseLeave() override;
  void OnMouseRelease(int x, int y) override;

 private:
  bool CheckedLook() const { return kind_ == 1 && checked_; }
  // Mouse handlers draw at once; on this layer that is the next paint.
  void DrawNow(int32_t state);

  std::array<std::unique_ptr<ImageLayer>, 7> layers_;
  std::optional<TextSpec> caption_;
  int32_t kind_ = 0;
  bool checked_ = false;
  bool hovering_ = false;
  std::optional<int32_t> pendingState_;
  int32_t lastDrawn_ = -1;
};

}  // namespace vantor
