// JSON form of a parsed dialog skin script, for `vantor-pack dump-script
// --json`. Every value the parser stored is written, defaults included, so
// the dump shows exactly what the controls will be built from.
//
// Colours are unsigned integers in the skin's ARGB form ("windowsColor" is
// the 0x00BBGGRR form the dialog keeps); image ids are strings, "" for none;
// a part that was not given is null.
#pragma once

#include <nlohmann/json.hpp>

#include "skin/SkinScript.h"

namespace vantor {

nlohmann::json ToJson(const DialogDescription& dialog);
nlohmann::json ToJson(const ControlDescription& control);
nlohmann::json ToJson(const ImageSpec& spec);
nlohmann::json ToJson(const TextSpec& spec);

}  // namespace vantor
