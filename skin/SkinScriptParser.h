// Parser of dialog skin scripts into DialogDescription records.
//
// The script format is silent: broken values keep their defaults, a control
// element that cannot be made is left out, and only a script without a
// "property" or a "controls" element fails. A caller that wants to tell a
// skin author what was left out passes `problems`, which receives one line
// per finding naming the line, the element and the attribute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "skin/SkinScript.h"

class TiXmlElement;

namespace vantor {

// The configuration's values that text elements fall back to.
struct ScriptDefaults {
  std::string fontFace = "Arial";
  int32_t fontSize = -1;
};

// Fills `out` from the script text (any bytes; need not be NUL-terminated
// or valid UTF-8). Returns true when the script has a "property" and a
// "controls" element; on false `out` keeps whatever the root element set.
// `out` should be a fresh DialogDescription.
bool ParseDialogScript(std::string_view scriptText, const ScriptDefaults& defaults,
                       DialogDescription& out, std::vector<std::string>* problems = nullptr);

// The control factory's decision for a "type" value, compared in ASCII
// lower case against its twelve names.
enum class FactoryOutcome {
  kControl,    // one of the ten control types; `kind` says which
  kNoControl,  // "combobox" or "tab": known, but nothing is made
  kUnknown,    // any other name
};
struct FactoryDecision {
  FactoryOutcome outcome = FactoryOutcome::kUnknown;
  ControlKind kind = ControlKind::kImage;
};
FactoryDecision DecideControlType(std::string_view typeName);

// The type name the factory uses for a kind ("button", "slider" ...).
std::string_view ControlTypeName(ControlKind kind);

// Element readers shared by every control reader. `initialAnchor` is what
// "geobase" is parsed from when present (0 for every caller); without
// "geobase" the anchor is left|top.
ImageSpec ParseImageElement(const TiXmlElement& element, uint32_t initialAnchor = 0);
TextSpec ParseTextElement(const TiXmlElement& element, const ScriptDefaults& defaults);

// An image id as scripts write it turned into the id the image cache uses:
// "/" becomes "\" and ASCII letters are lowered (other characters are kept,
// so pack entries must be named in lower case).
std::string NormalizeImageId(std::string_view text);

}  // namespace vantor
