/*
 * Parses a skin script's XML into a DialogDescription. ParseDialogScript first prepares the bytes
 * for TinyXML by cutting at the first NUL, making the text valid UTF-8 and padding it with
 * terminators. It then refuses documents nested too deep or too wide, parses, and reads the dialog
 * settings of the root and then of the property element. ReadControls walks the controls element:
 * DecideControlType decides whether each child makes a control, ReadCommonAttributes fills the id
 * and placements, and the kind readers fill the details. All findings go to one ProblemLog, which
 * records only when the caller passed a list.
 */
#include "skin/SkinScriptParser.h"

#include <tinyxml.h>

#include <set>
#include <string>

#include "skin/AttributeGrammar.h"
#include "skin/SkinScriptReaders.h"
#include "skin/Utf.h"
#include "skin/XmlShapeGuard.h"

namespace vantor {
namespace {

using script::Attribute;
using script::ProblemLog;
using script::ScanAttribute;

// Far beyond any real skin script, far below what TinyXML's recursion and
// its per-element attribute search can take.
constexpr size_t kMaxNesting = 256;
// Both limits are checked on MeasureXmlShape's pre-scan before TinyXML parses anything, so a
// script past either limit is refused whole.
constexpr size_t kMaxAttributesPerElement = 1024;

struct FactoryEntry {
  std::string_view name;
  FactoryOutcome outcome;
  ControlKind kind;
};
// The twelve names the factory knows, matched in ASCII lower case. The kind of the two kNoControl
// entries is never used: ReadControls drops those elements before reading a kind, and
// ControlTypeName skips them.
constexpr FactoryEntry kFactory[] = {
    {"button", FactoryOutcome::kControl, ControlKind::kButton},
    {"image", FactoryOutcome::kControl, ControlKind::kImage},
    {"text", FactoryOutcome::kControl, ControlKind::kText},
    {"slider", FactoryOutcome::kControl, ControlKind::kSlider},
    {"web", FactoryOutcome::kControl, ControlKind::kWeb},
    {"list", FactoryOutcome::kControl, ControlKind::kList},
    {"video", FactoryOutcome::kControl, ControlKind::kVideo},
    {"gsensor", FactoryOutcome::kControl, ControlKind::kGSensor},
    {"speedometer", FactoryOutcome::kControl, ControlKind::kSpeedometer},
    {"compass", FactoryOutcome::kControl, ControlKind::kCompass},
    {"combobox", FactoryOutcome::kNoControl, ControlKind::kImage},
    {"tab", FactoryOutcome::kNoControl, ControlKind::kImage},
};

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Title, geometry and background images of the root or of "property".
void ReadDialogProperties(const TiXmlElement& e, DialogDescription& out, ProblemLog& log) {
  // Only the first title, geometry and bgimgs child is read. This runs on the root and then on
  // property, so property's title and a valid geometry replace the root's. Its background images
  // are appended to the same modes' lists, and a colour replaces the earlier one.
  if (const TiXmlElement* title = e.FirstChildElement("title")) {
    const char* text = title->GetText();
    // A title element without text sets an empty title instead of keeping the default.
    out.title = text ? SanitizeUtf8(text) : std::string();
  }
  if (const TiXmlElement* geometry = e.FirstChildElement("geometry")) {
    SkinRect r;
    ScanAttribute(*geometry, "x", r.x);
    ScanAttribute(*geometry, "y", r.y);
    ScanAttribute(*geometry, "w", r.w);
    ScanAttribute(*geometry, "h", r.h);
    // Absent attributes stay 0, so a geometry without w or h is refused, and the rectangle set by
    // an earlier call (or 0) is kept.
    if (r.w > 0 && r.h > 0) {
      out.rect = r;
      out.geometrySet = true;
    } else {
      log.Add(geometry, "<geometry> w " + std::to_string(r.w) + ", h " + std::to_string(r.h) +
                            " is not a size; the dialog rectangle is unchanged");
    }
  }
  const TiXmlElement* bgimgs = e.FirstChildElement("bgimgs");
  if (!bgimgs)
    return;
  for (const TiXmlElement* bg = bgimgs->FirstChildElement("bgimg"); bg;
       bg = bg->NextSiblingElement("bgimg")) {
    // A bgimg without mode belongs to mode 0. The map entry is created only when a colour or an
    // image is actually added, so an empty bgimg leaves no mode behind.
    int32_t mode = 0;
    ScanAttribute(*bg, "mode", mode);
    if (auto color = Attribute(*bg, "color")) {
      DialogBackground& background = out.backgrounds[mode];
      background.colorSet = true;
      background.color = ParseColor(*color);
      background.windowsColor = ToWindowsColor(background.color);
    }
    for (const TiXmlElement* image = bg->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
      out.backgrounds[mode].images.push_back(ParseImageElement(*image));
  }
}

// Id and placements; false when the control must be left out.
bool ReadCommonAttributes(const TiXmlElement& e, ControlDescription& control,
                          script::ReaderContext& context) {
  const auto id = Attribute(e, "id");
  const TiXmlElement* firstMode = e.FirstChildElement("mode");
  // The message names whichever of the two is missing; when both are, it reads 'no "id" attribute
  // and no <mode> element'.
  if (!id || !firstMode) {
    context.log.Add(&e, context.label + " left out: " +
                            (!id ? std::string("no \"id\" attribute") : std::string()) +
                            (!id && !firstMode ? " and " : "") +
                            (!firstMode ? std::string("no <mode> element") : std::string()));
    return false;
  }
  control.idText = SanitizeUtf8(*id);
  control.id = SkinId::FromUtf8(control.idText);
  // An empty id is only reported, not refused, and it still takes part in the duplicate check in
  // ReadControls.
  if (control.id.empty())
    context.log.Add(&e, context.label + " has an empty \"id\"; no dialog can bind it");
  for (const TiXmlElement* m = firstMode; m; m = m->NextSiblingElement("mode")) {
    const char* text = m->GetText();
    const int32_t mode = text ? ConvertInt(text) : 0;
    ControlPlacement placement;
    if (auto geobase = Attribute(*m, "geobase"))
      ParseGeoBase(*geobase, placement.anchor);
    ScanAttribute(*m, "x", placement.rect.x);
    ScanAttribute(*m, "y", placement.rect.y);
    ScanAttribute(*m, "w", placement.rect.w);
    ScanAttribute(*m, "h", placement.rect.h);
    // The attributes are scanned before this test, so a negative mode is dropped only after
    // reading. A repeated mode keeps only the last placement.
    if (mode < 0) {
      context.log.Add(
          m, context.label + ": <mode> " + std::to_string(mode) + " is negative and ignored");
      continue;
    }
    if (control.placements.count(mode))
      context.log.Add(
          m, context.label + ": a second <mode> " + std::to_string(mode) + " replaces the first");
    control.placements[mode] = placement;
  }
  return true;
}

void ReadControls(const TiXmlElement& controls, const ScriptDefaults& defaults,
                  DialogDescription& out, ProblemLog& log) {
  std::set<SkinId> seen;
  // Every child element is a candidate whatever its tag name; the tag appears only in the
  // messages.
  for (const TiXmlElement* e = controls.FirstChildElement(); e; e = e->NextSiblingElement()) {
    const auto type = Attribute(*e, "type");
    const std::string typeName = type ? SanitizeUtf8(*type) : std::string();
    const FactoryDecision decision = DecideControlType(typeName);
    const std::string element = "<" + SanitizeUtf8(e->ValueStr()) + ">";
    // The missing-type test comes first. Without a type the name is empty, and the decision above
    // would otherwise report it as an unknown type.
    if (!type) {
      log.Add(e, element + " left out: no \"type\" attribute");
      continue;
    }
    if (decision.outcome == FactoryOutcome::kNoControl) {
      log.Add(e, element + " left out: type " + Quoted(typeName) + " makes no control");
      continue;
    }
    if (decision.outcome == FactoryOutcome::kUnknown) {
      log.Add(e, element + " left out: unknown type " + Quoted(typeName));
      continue;
    }
    ControlDescription control;
    control.typeName = typeName;
    control.typeLower = AsciiLower(typeName);
    control.kind = decision.kind;
    const auto id = Attribute(*e, "id");
    // The label names the tag, the lowered type and the id as written, for example <control>
    // button "ok", and it opens every finding about this control.
    script::ReaderContext context{
        defaults, log,
        element + " " + control.typeLower + (id ? " " + Quoted(SanitizeUtf8(*id)) : "")};
    if (!ReadCommonAttributes(*e, control, context))
      continue;
    // A repeated id is reported, but the control is still added, so the dialog then holds two
    // descriptions with the same id.
    if (!seen.insert(control.id).second)
      log.Add(e, context.label + " uses the id of an earlier control");
    // The placements are passed on because the G-sensor reader falls back on the mode-0 size.
    control.details = script::ReadControlDetails(control.kind, *e, control.placements, context);
    out.controls.push_back(std::move(control));
  }
}

}  // namespace

FactoryDecision DecideControlType(std::string_view typeName) {
  // A linear scan over kFactory on the lowered name, so "Button" and "BUTTON" both make a button;
  // no match returns the default decision, kUnknown.
  const std::string lower = AsciiLower(typeName);
  for (const FactoryEntry& entry : kFactory) {
    if (lower == entry.name)
      return {entry.outcome, entry.kind};
  }
  return {};
}

// Only kControl entries are searched, so a kind missing from the table (such as the reserved 5)
// gives an empty view.
std::string_view ControlTypeName(ControlKind kind) {
  for (const FactoryEntry& entry : kFactory) {
    if (entry.outcome == FactoryOutcome::kControl && entry.kind == kind)
      return entry.name;
  }
  return {};
}

// For example "Skins/Btn.PNG" becomes "skins\btn.png".
std::string NormalizeImageId(std::string_view text) {
  std::string id(text);
  for (char& c : id) {
    if (c == '/')
      c = '\\';
  }
  return AsciiLower(id);
}

// Drawmode and the source rectangle are read only when the text gives a non-empty id, and tpcolor
// only when the element has text. Destination, tint and anchor are read in every case, so an
// element without text still yields a spec, with an empty id.
ImageSpec ParseImageElement(const TiXmlElement& e, uint32_t initialAnchor) {
  ImageSpec spec;
  if (const char* text = e.GetText()) {
    spec.imageId = SkinId::FromUtf8(NormalizeImageId(SanitizeUtf8(text)));
    if (!spec.imageId.empty()) {
      if (auto mode = Attribute(e, "drawmode"))
        spec.drawMode = ParseDrawMode(*mode, spec.drawMode);
      ScanAttribute(e, "sx", spec.source.x);
      ScanAttribute(e, "sy", spec.source.y);
      ScanAttribute(e, "sw", spec.source.w);
      ScanAttribute(e, "sh", spec.source.h);
    }
    if (auto key = Attribute(e, "tpcolor")) {
      spec.transparentColor = ParseColor(*key);
      spec.transparent = true;
    }
  }
  ScanAttribute(e, "x", spec.dest.x);
  ScanAttribute(e, "y", spec.dest.y);
  ScanAttribute(e, "w", spec.dest.w);
  ScanAttribute(e, "h", spec.dest.h);
  if (auto tint = Attribute(e, "color"))
    spec.tint = ParseColor(*tint);
  // With geobase present, the attribute adjusts initialAnchor; without it, the anchor is left|top
  // whatever initialAnchor is.
  if (auto geobase = Attribute(e, "geobase")) {
    spec.anchor = initialAnchor;
    ParseGeoBase(*geobase, spec.anchor);
  } else {
    spec.anchor = anchor::kLeftTop;
  }
  return spec;
}

TextSpec ParseTextElement(const TiXmlElement& e, const ScriptDefaults& defaults) {
  TextSpec spec;
  const char* text = e.GetText();
  spec.text = text ? SanitizeUtf8(text) : std::string();
  auto font = Attribute(e, "font");
  // Font and size fall back on the configuration's values, while colour and format keep TextSpec's
  // own defaults when absent.
  spec.fontFace = font ? SanitizeUtf8(*font) : defaults.fontFace;
  if (auto color = Attribute(e, "color"))
    spec.color = ParseColor(*color);
  if (auto format = Attribute(e, "format"))
    ParseTextFormat(*format, spec.format);
  // Only an absent size takes the default; a present one is used as converted.
  auto size = script::ConvertAttribute(e, "size");
  spec.pointSize = size ? *size : defaults.fontSize;
  ScanAttribute(e, "x", spec.rect.x);
  ScanAttribute(e, "y", spec.rect.y);
  ScanAttribute(e, "w", spec.rect.w);
  ScanAttribute(e, "h", spec.rect.h);
  return spec;
}

bool ParseDialogScript(std::string_view scriptText, const ScriptDefaults& defaults,
                       DialogDescription& out, std::vector<std::string>* problems) {
  ProblemLog log(problems);
  // TinyXML reads a NUL-terminated buffer and steps over a multi-byte
  // character by its lead byte alone, so a sequence cut short at the end
  // would carry it past the terminator: hand it valid UTF-8 only, cut at
  // the first NUL, with spare terminators behind it.
  const size_t nul = scriptText.find('\0');
  if (nul != std::string_view::npos) {
    log.Add(nullptr, "the script holds a NUL byte at offset " + std::to_string(nul) +
                         "; the text after it is ignored");
    scriptText = scriptText.substr(0, nul);
  }
  std::string text = SanitizeUtf8(scriptText);
  // Sanitizing always runs; the comparison that detects a change runs only when a problem list was
  // passed.
  if (log.wanted() && text != scriptText)
    log.Add(nullptr, "the script is not valid UTF-8; malformed bytes read as U+FFFD");
  text.append(8, '\0');

  const XmlShape shape = MeasureXmlShape(text.c_str());
  if (shape.maxDepth > kMaxNesting || shape.maxAttributes > kMaxAttributesPerElement) {
    log.Add(nullptr, "the script is refused: elements nested " + std::to_string(shape.maxDepth) +
                         " deep (at most " + std::to_string(kMaxNesting) + ") or " +
                         std::to_string(shape.maxAttributes) +
                         " attributes on one element (at most " +
                         std::to_string(kMaxAttributesPerElement) + ")");
    return false;
  }

  TiXmlDocument document;
  // A parse error only adds a finding, and the reading below goes on with whatever document
  // TinyXML built.
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (document.Error())
    log.Add(nullptr, "XML error at line " + std::to_string(document.ErrorRow()) + ", column " +
                         std::to_string(document.ErrorCol()) + ": " + document.ErrorDesc() +
                         "; what was read before it is used");
  const TiXmlElement* root = document.RootElement();
  if (!root) {
    log.Add(nullptr, "the script has no root element");
    return false;
  }
  // This runs before the check below, so a script that then fails still leaves its root title,
  // geometry and backgrounds in out.
  ReadDialogProperties(*root, out, log);
  const TiXmlElement* property = root->FirstChildElement("property");
  const TiXmlElement* controls = root->FirstChildElement("controls");
  if (!property || !controls) {
    log.Add(root, std::string("the script has no ") + (!property ? "<property>" : "") +
                      (!property && !controls ? " and no " : "") + (!controls ? "<controls>" : "") +
                      " element; the dialog cannot be built");
    return false;
  }
  ReadDialogProperties(*property, out, log);
  ReadControls(*controls, defaults, out, log);
  return true;
}

}  // namespace vantor
