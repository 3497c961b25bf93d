/*
 * Builds the control's picture layer from the skin's image details and draws it off screen over
 * the background copy at the item's client size, restarting the layer whenever that size changes.
 */
#include "controls/KtImage.h"

#include "controls/KtMemDC.h"

namespace vantor {

KtImage::~KtImage() = default;

void KtImage::ApplySkin(const ControlDescription& description) {
  const auto* image = std::get_if<ImageDescription>(&description.details);
  if (image != nullptr && image->picture) {
    SetPicture(*image->picture);
  }
}

bool KtImage::SetPicture(const ImageSpec& spec) {
  if (!picture_) {
    picture_ = std::make_unique<ImageLayer>();
  }
  // The layer is made once and rebound on later calls; the result is the bind's success.
  return BindImageLayer(*picture_, spec);
}

void KtImage::OnDraw(cairo_t* cr, uint32_t, uint32_t) {
  const SkinRect client = ClientRect();
  if (cr == nullptr || client.w <= 0 || client.h <= 0) {
    return;
  }
  // The picture is rendered over the background copy; without one the item
  // shows the plain fill.
  KtMemDC mem(cr, &client, false);
  const bool resized = client != lastClient_;
  if (resized) {
    lastClient_ = client;
    ++sizeChanges_;
  }
  if (picture_) {
    if (resized) {
      // A new size resets the layer so it renders again at the new dimensions.
      picture_->Reset();
    }
    RenderImageLayer(*picture_, client.w, client.h, mem, background_.get(), false);
    BlitImageLayer(*picture_, client.w, client.h, mem);
  }
}

}  // namespace vantor
