// KtContainer: the record one skinned control lives in (its skin id, the
// control object, its background hand-over and its placement per layout
// mode), and the control factory that makes one from a script type name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "controls/KtControl.h"
#include "skin/SkinScript.h"

namespace vantor {

struct KtPlacement {
  uint32_t anchor = 0;
  SkinRect rect;
  bool showRequest = false;
  bool enableRequest = false;
};

class KtContainer {
 public:
  virtual ~KtContainer();

  std::unique_ptr<KtControl> control;
  IBGTransfer* background = nullptr;  // set when bound
  std::map<int32_t, KtPlacement> placements;
  uint32_t itemId = 0;
  SkinId skinId;
  ControlKind kind = ControlKind::kImage;
};

// Makes a container with a new, not yet attached control for a script type
// name (compared in ASCII lower case), or null: "combobox", "tab" and
// unknown names make nothing, as does a type whose creator is not
// registered.
std::unique_ptr<KtContainer> CreateControl(std::string_view typeName);

// The gauges of the telemetry subsystem register their creators here at
// start-up; image, text, button, slider and list are built in, and video
// and web make a KtHostedView for the view their subsystem makes. Replacing
// a creator is allowed.
using ControlCreator = std::function<std::unique_ptr<KtControl>()>;
void SetControlCreator(ControlKind kind, ControlCreator creator);

}  // namespace vantor
