// IBGTransfer: how a dialog hands its composed background to a control, so
// the control can draw as if transparent over the dialog's skin.
#pragma once

#include <cairo.h>

namespace vantor {

class IBGTransfer {
 public:
  virtual ~IBGTransfer() = default;
  // `parentBackground` is the dialog's composed background (client
  // coordinates, an ARGB32 image surface).
  virtual void TransferBackground(cairo_surface_t* parentBackground) = 0;
};

}  // namespace vantor
