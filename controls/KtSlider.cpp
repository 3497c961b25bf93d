/*
 * Implements the skinned slider. ApplySkin or the setters store the range, the margins and the
 * part pictures. A paint recomputes the track from the client size minus the margins whenever that
 * size changes, the filled part from the value's share of the range, and the thumb from the end of
 * the fill. Layers are stacked in a KtMemDC that starts as a copy of the target, so the finished
 * picture is shown at once. A press starts a drag, and each move while dragging turns the
 * pointer's x into a value through the same track, repaints and posts the value to the dialog.
 */
#include "controls/KtSlider.h"

#include <algorithm>

#include "controls/KtMemDC.h"
#include "platform/DialogWindow.h"

namespace vantor {

namespace {

// a * b / c in 64 bits, truncating toward zero; c must not be 0.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
  // The product is formed in 64 bits so a large range times a track size cannot overflow; with the
  // value inside the range the result never exceeds the track size, so it fits 32 bits.
  return static_cast<int32_t>(a * b / c);
}

}  // namespace

KtSlider::~KtSlider() = default;

void KtSlider::ApplySkin(const ControlDescription& description) {
  // Descriptions of other control kinds are ignored.
  const auto* slider = std::get_if<SliderDescription>(&description.details);
  if (slider == nullptr) {
    return;
  }
  SetVertical(slider->vertical);
  // A range the skin gives but SetRange rejects leaves the current range in place.
  if (slider->trackGiven) {
    SetRange(slider->track.min, slider->track.max, slider->track.page, slider->track.value,
             slider->track.margins);
  }
  for (int32_t part = 0; part < kSliderPartCount; ++part) {
    if (slider->partImages[part]) {
      SetPartImage(part, *slider->partImages[part]);
    }
  }
  // Backgrounds are appended to those already held, so applying a skin twice stacks its pictures
  // twice.
  for (const ImageSpec& spec : slider->backgrounds) {
    AddBackground(spec);
  }
}

bool KtSlider::SetRange(int32_t minimum, int32_t maximum, int32_t page, int32_t value,
                        const SliderMargins& margins) {
  // min < max keeps the range, which is the divisor in FillRect and ValueAt, above zero; the
  // difference is taken in 64 bits so extreme bounds such as INT32_MIN and INT32_MAX do not
  // overflow.
  if (minimum >= maximum || value < minimum || value > maximum ||
      static_cast<int64_t>(maximum) - minimum < page) {
    return false;
  }
  minimum_ = minimum;
  maximum_ = maximum;
  page_ = page;
  value_ = value;
  margins_ = {std::max(0, margins.left), std::max(0, margins.top), std::max(0, margins.right),
              std::max(0, margins.bottom)};
  return true;
}

bool KtSlider::SetPartImage(int32_t part, const ImageSpec& spec) {
  if (part < 0 || part >= kSliderPartCount) {
    return false;
  }
  auto layer = std::make_unique<ImageLayer>();
  // A picture that cannot be bound clears the part as well, so the old picture is not kept.
  if (!BindImageLayer(*layer, spec)) {
    parts_[part].reset();
    return false;
  }
  parts_[part] = std::move(layer);
  return true;
}

bool KtSlider::HasPartImage(int32_t part) const {
  return part >= 0 && part < kSliderPartCount && parts_[part] != nullptr;
}

bool KtSlider::AddBackground(const ImageSpec& spec) {
  auto layer = std::make_unique<ImageLayer>();
  if (!BindImageLayer(*layer, spec)) {
    return false;
  }
  backgrounds_.push_back(std::move(layer));
  return true;
}

void KtSlider::SetValue(int32_t value) {
  value_ = std::clamp(value, minimum_, maximum_);
  Invalidate();
}

void KtSlider::ComputeTrack(int w, int h) {
  // Margins wider than the control leave an empty track, never a negative one.
  track_ = {margins_.left, margins_.top, std::max(0, w - margins_.right - margins_.left),
            std::max(0, h - margins_.bottom - margins_.top)};
}

SkinRect KtSlider::FillRect() const {
  const int64_t range = static_cast<int64_t>(maximum_) - minimum_;
  SkinRect fill = track_;
  if (vertical_) {
    // The fill length is the value's share of the track: min 0, max 100 and value 25 on a
    // 200-pixel track give 50.
    fill.h = MulDiv(static_cast<int64_t>(value_) - minimum_, track_.h, range);
    // A vertical fill grows up from the track's bottom, so its top rises with the value.
    fill.y = track_.y + track_.h - fill.h;
  } else {
    fill.w = MulDiv(static_cast<int64_t>(value_) - minimum_, track_.w, range);
  }
  return fill;
}

void KtSlider::ComputeThumb() {
  if (!parts_[kSliderThumb]) {
    return;  // keeps its last value
  }
  const SkinRect& own = parts_[kSliderThumb]->destination();
  const SkinRect fill = FillRect();
  if (vertical_) {
    thumb_ = {own.x, track_.y + track_.h - own.h / 2, own.w, own.h};
  } else {
    // The thumb is centred on the fill's end: fill x 10, width 50 and thumb width 20 put it at x
    // 50; its y and size come from the thumb picture's own destination.
    thumb_ = {fill.x + fill.w - own.w / 2, own.y, own.w, own.h};
  }
}

int32_t KtSlider::ValueAt(int x) const {
  if (track_.w <= 0) {
    // No track to map onto: the pointer is either before it or past it.
    return x < track_.x ? minimum_ : maximum_;
  }
  const int64_t range = static_cast<int64_t>(maximum_) - minimum_;
  // This inverts FillRect: with track x 10, width 200 and range 0..100, x 110 gives 50. Points
  // outside the track are clamped to the range.
  const int64_t v = minimum_ + (static_cast<int64_t>(x) - track_.x) * range / track_.w;
  return static_cast<int32_t>(std::clamp<int64_t>(v, minimum_, maximum_));
}

void KtSlider::OnDraw(cairo_t* cr, uint32_t, uint32_t) {
  Paint(cr);
}

void KtSlider::Paint(cairo_t* cr) {
  const SkinRect client = ClientRect();
  if (cr == nullptr || client.w <= 0 || client.h <= 0) {
    return;
  }
  // Everything below is drawn into this copy of the target and copied back in one block when mem
  // goes out of scope.
  KtMemDC mem(cr, &client, true);
  CopySurface(mem, background_.get());
  // lastClient_ is empty before the first paint, so that paint always computes the track and
  // resets the layers.
  const bool resized = !lastClient_ || *lastClient_ != client;
  if (resized) {
    lastClient_ = client;
    ComputeTrack(client.w, client.h);
  }
  const int w = client.w;
  const int h = client.h;
  // Layers are drawn in stacking order (backgrounds, tics, back track, filled track, thumb), each
  // later one covering the earlier.
  for (auto& layer : backgrounds_) {
    if (resized) {
      layer->Reset();
    }
    RenderImageLayer(*layer, w, h, mem, background_.get(), false);
    BlitImageLayer(*layer, w, h, mem);
  }
  if (ImageLayer* tics = parts_[kSliderTics].get()) {
    if (resized) {
      tics->Reset();
    }
    RenderImageLayer(*tics, w, h, mem, nullptr, true);
    BlitImageLayer(*tics, w, h, mem);
  }
  if (resized) {
    for (int part : {kSliderBackTrack, kSliderTrack}) {
      if (parts_[part]) {
        parts_[part]->Reset();
      }
    }
  }
  if (ImageLayer* back = parts_[kSliderBackTrack].get()) {
    RenderImageLayer(*back, w, h, mem, nullptr, true);
    // The back track is placed over the whole track rectangle.
    BlitImageLayer(*back, w, h, mem, &track_);
  }
  if (ImageLayer* filled = parts_[kSliderTrack].get()) {
    const SkinRect fill = FillRect();
    // The source rectangle starts at the picture's origin with the fill's size; an empty fill, at
    // the minimum value, is skipped rather than blitted.
    const SkinRect source{0, 0, fill.w, fill.h};
    RenderImageLayer(*filled, w, h, mem, nullptr, true);
    if (fill.w > 0 && fill.h > 0) {
      BlitImageLayer(*filled, w, h, mem, &fill, &source);
    }
  }
  // The thumb follows the fill, so it is placed only after the track is known for this size.
  ComputeThumb();
  ImageLayer* thumb = parts_[kSliderThumb].get();
  // While dragging, the active-thumb picture is used when the skin gives one; otherwise the normal
  // thumb stays.
  if (dragging_ && parts_[kSliderActiveThumb]) {
    thumb = parts_[kSliderActiveThumb].get();
  }
  if (thumb != nullptr) {
    RenderImageLayer(*thumb, w, h, mem, nullptr, true);
    BlitImageLayer(*thumb, w, h, mem, &thumb_);
  }
}

void KtSlider::OnMousePress(int x, int y) {
  // A press jumps to the pointer by handling it as the first move of a drag.
  dragging_ = true;
  OnMouseMove(x, y);
}

void KtSlider::OnMouseMove(int x, int /*y*/) {
  if (!dragging_) {
    return;
  }
  // Before any paint the track has never been computed, so it is derived here from the client
  // rectangle for ValueAt.
  if (!lastClient_) {
    const SkinRect client = ClientRect();
    ComputeTrack(client.w, client.h);
  }
  // A vertical slider shows its value but is not dragged.
  if (vertical_) {
    return;
  }
  value_ = ValueAt(x);
  Invalidate();
  // Without an item there is no dialog to notify; the value still changes and repaints.
  if (item() != nullptr) {
    // wParam is the slider as the dialog's FindControl returns it.
    KtControl* sender = this;
    item()->dialog().PostMessage(kMsgSliderMoved, reinterpret_cast<uintptr_t>(sender), value_);
  }
}

void KtSlider::OnMouseRelease(int, int) {
  dragging_ = false;
}

}  // namespace vantor
