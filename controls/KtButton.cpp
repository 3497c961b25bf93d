/*
 * Paints a skinned button from up to seven per-state image layers. The dialog's owner-draw call
 * reaches OnDraw, which either takes a state queued by a mouse handler through DrawNow or maps the
 * item state bits to a state with StateForItemState. DrawState then renders that layer over the
 * control's copy of the dialog background and draws the caption into a KtMemDC on the client
 * rectangle. Hover and leave events flip hovering_ and queue a repaint, a release inside the
 * client area toggles checked_, and with button kind 1 a checked button uses the Checked, Hover2
 * and Pushed2 pictures.
 */
#include "controls/KtButton.h"

#include "controls/KtMemDC.h"
#include "skin/SkinText.h"

namespace vantor {

KtButton::~KtButton() = default;

void KtButton::ApplySkin(const ControlDescription& description) {
  // Descriptions of other control kinds are ignored and leave the button unchanged.
  const auto* button = std::get_if<ButtonDescription>(&description.details);
  if (button == nullptr) {
    return;
  }
  SetButtonKind(button->buttonKind);
  for (int32_t state = 0; state < kButtonStateCount; ++state) {
    // Only states the description gives a picture for are bound; the others keep whatever layer
    // they already had.
    if (button->stateImages[state]) {
      SetStateImage(state, *button->stateImages[state]);
    }
  }
  if (button->caption) {
    SetCaption(*button->caption);
  }
}

bool KtButton::SetStateImage(int32_t state, const ImageSpec& spec) {
  if (state < 0 || state >= kButtonStateCount || spec.imageId.empty()) {
    return false;
  }
  // An existing layer is rebound in place; a failed bind drops it, so HasStateImage then answers
  // false for that state.
  if (!layers_[state]) {
    layers_[state] = std::make_unique<ImageLayer>();
  }
  if (!BindImageLayer(*layers_[state], spec)) {
    layers_[state].reset();
    return false;
  }
  return true;
}

bool KtButton::HasStateImage(int32_t state) const {
  return state >= 0 && state < kButtonStateCount && layers_[state] != nullptr;
}

void KtButton::SetCaption(const TextSpec& caption) {
  caption_ = caption;
  // The font cached from the previous caption is cleared so the next draw builds it from the new
  // spec.
  caption_->cachedFont.reset();
}

void KtButton::DrawState(cairo_t* cr, int32_t state) {
  const SkinRect client = ClientRect();
  if (cr == nullptr || client.w <= 0 || client.h <= 0) {
    return;
  }
  // Recorded even when the state has no layer and only the caption, or nothing, gets drawn.
  lastDrawn_ = state;
  KtMemDC mem(cr, &client, true);
  if (state >= 0 && state < kButtonStateCount && layers_[state]) {
    RenderImageLayer(*layers_[state], client.w, client.h, mem, background_.get(), false);
    BlitImageLayer(*layers_[state], client.w, client.h, mem);
  }
  if (caption_) {
    DrawSkinText(client.w, client.h, *caption_, mem);
  }
}

int32_t KtButton::StateForItemState(uint32_t itemState) const {
  const bool look = CheckedLook();
  // With focus, selected wins, then hover, then the resting look; without focus, disabled wins and
  // hover is ignored. Example: focus and selected on a kind-1 checked button gives kStatePushed2.
  if ((itemState & kOdsFocus) != 0) {
    if ((itemState & kOdsSelected) != 0) {
      return look ? kStatePushed2 : kStatePushed;
    }
    if (hovering_) {
      return look ? kStateHover2 : kStateHover;
    }
    return look ? kStateChecked : kStateNormal;
  }
  if ((itemState & kOdsDisabled) != 0) {
    return kStateDisabled;
  }
  return look ? kStateChecked : kStateNormal;
}

void KtButton::OnDraw(cairo_t* cr, uint32_t action, uint32_t state) {
  // A queued state is used once, whatever the action, and then cleared so later paints follow the
  // item state again.
  if (pendingState_) {
    const int32_t pending = *pendingState_;
    pendingState_.reset();
    DrawState(cr, pending);
    return;
  }
  // Only a request to draw the whole item repaints; other actions leave the last picture.
  if (action != kOdaDrawEntire) {
    return;
  }
  DrawState(cr, StateForItemState(state));
}

void KtButton::DrawNow(int32_t state) {
  // The state is only queued here; it is painted when the invalidation brings the next OnDraw.
  pendingState_ = state;
  Invalidate();
}

void KtButton::OnMouseMove(int, int) {
  if (item() != nullptr) {
    item()->TrackMouse(1);
  }
}

void KtButton::OnMouseHover(int, int) {
  // Repeated hover events while already hovering queue no repaint.
  if (hovering_) {
    return;
  }
  hovering_ = true;
  DrawNow(CheckedLook() ? kStateHover2 : kStateHover);
}

void KtButton::OnMouseLeave() {
  if (!hovering_) {
    return;
  }
  hovering_ = false;
  const bool look = CheckedLook();
  // Only a plain "pushed" answer shows the pushed picture; pushed with the
  // focus bit (the usual case while pressed) shows the resting one.
  if (item() != nullptr && item()->ButtonState() == kBstPushed) {
    DrawNow(look ? kStatePushed2 : kStatePushed);
  } else {
    DrawNow(look ? kStateChecked : kStateNormal);
  }
}

void KtButton::OnMouseRelease(int x, int y) {
  const SkinRect client = ClientRect();
  // Only a release inside the client area toggles; for a 400 x 60 client, a release at x 400 is
  // outside and leaves checked_ as it was.
  if (x >= 0 && y >= 0 && x < client.w && y < client.h) {
    checked_ = !checked_;
  }
}

void KtButton::TransferBackground(cairo_surface_t* parentBackground) {
  // After the base class takes its copy of the new background, every layer is reset so its next
  // render composes over that copy.
  KtControl::TransferBackground(parentBackground);
  for (auto& layer : layers_) {
    if (layer) {
      layer->Reset();
    }
  }
}

}  // namespace vantor
