/*
 * Draws a text control. Each paint starts an off-screen picture with the default fill, copies
 * background_ into it, lays the background pictures over that and then draws the item's current
 * text with the stored text spec; the whole picture reaches the target in one block.
 */
#include "controls/KtText.h"

#include "controls/KtMemDC.h"
#include "skin/SkinText.h"

namespace vantor {

KtText::~KtText() = default;

void KtText::ApplySkin(const ControlDescription& description) {
  const auto* text = std::get_if<TextDescription>(&description.details);
  // A description without a text spec applies nothing, not even its backgrounds.
  if (text == nullptr || !text->text) {
    return;
  }
  SetTextSpec(*text->text);
  for (const ImageSpec& spec : text->backgrounds) {
    AddBackground(spec);
  }
}

void KtText::SetTextSpec(const TextSpec& spec) {
  spec_ = spec;
  // A cached font carried in the copied spec is dropped, so none comes over into the new one.
  spec_->cachedFont.reset();
}

bool KtText::AddBackground(const ImageSpec& spec) {
  auto layer = std::make_unique<ImageLayer>();
  if (!BindImageLayer(*layer, spec)) {
    return false;
  }
  backgrounds_.push_back(std::move(layer));
  return true;
}

void KtText::SetText(const std::string& text) {
  if (item() != nullptr) {
    item()->SetText(text);
  }
  Invalidate();
}

void KtText::OnDraw(cairo_t* cr, uint32_t, uint32_t) {
  const SkinRect client = ClientRect();
  if (cr == nullptr || client.w <= 0 || client.h <= 0) {
    return;
  }
  KtMemDC mem(cr, &client, false);
  CopySurface(mem, background_.get());
  // lastClient_ starts with a size of -1, so the first paint always counts as a size change.
  const bool resized = client != lastClient_;
  if (resized) {
    lastClient_ = client;
    ++sizeChanges_;
  }
  for (auto& layer : backgrounds_) {
    if (resized) {
      layer->Reset();
    }
    RenderImageLayer(*layer, client.w, client.h, mem, background_.get(), false);
    BlitImageLayer(*layer, client.w, client.h, mem);
  }
  if (spec_) {
    if (item() != nullptr) {
      // The item's text overwrites the spec's text on every paint.
      spec_->text = item()->text();
    }
    DrawSkinText(client.w, client.h, *spec_, mem);
  }
}

}  // namespace vantor
