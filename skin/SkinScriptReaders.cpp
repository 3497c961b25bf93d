/*
 * Holds the per-kind readers that turn a control element's children into its details record, plus
 * the attribute helpers and the ProblemLog they report through. ReadControlDetails switches on the
 * kind and calls one reader. Each reader starts from the record's defaults and overwrites only
 * what the script supplies and the control accepts. Image and text children go through
 * ParseImageElement and ParseTextElement. ReaderContext carries the configuration defaults, the
 * log and the label that opens each message.
 */
#include "skin/SkinScriptReaders.h"

#include <tinyxml.h>

#include "skin/AttributeGrammar.h"
#include "skin/Utf.h"

namespace vantor::script {
namespace {

constexpr const char* kButtonStateNames[kButtonStateCount] = {
    "normal", "checked", "pushed", "disabled", "hover", "pushed2", "hover2"};

// An absent attribute prints as (absent), so a message can tell a missing type from an empty one.
std::string Quoted(const std::optional<std::string>& text) {
  return text ? "\"" + SanitizeUtf8(*text) + "\"" : std::string("(absent)");
}

// Counts the "skin" siblings after `skin` (for "n later skins not read").
int CountLaterSkins(const TiXmlElement* skin) {
  int n = 0;
  for (const TiXmlElement* s = skin->NextSiblingElement("skin"); s;
       s = s->NextSiblingElement("skin"))
    ++n;
  return n;
}

// Only the first text child becomes the caption. The skins loop ends at the first skin whose type
// names no state, so valid skins after it are not read. A skin with an empty image is skipped and
// the loop goes on, and a later skin of the same state overwrites an earlier one.
ButtonDescription ReadButton(const TiXmlElement& e, ReaderContext& cx) {
  ButtonDescription b;
  if (auto mode = Attribute(e, "mode"))
    b.buttonKind = ParseButtonKind(*mode);
  if (const TiXmlElement* text = e.FirstChildElement("text"))
    b.caption = ParseTextElement(*text, cx.defaults);
  const TiXmlElement* skins = e.FirstChildElement("skins");
  if (!skins)
    return b;
  for (const TiXmlElement* s = skins->FirstChildElement("skin"); s;
       s = s->NextSiblingElement("skin")) {
    const auto type = Attribute(*s, "type");
    const int32_t state = type ? ParseButtonState(*type) : kButtonStateInvalid;
    if (state == kButtonStateInvalid) {
      cx.log.Add(s, cx.label + ": <skin> \"type\" " + Quoted(type) +
                        " is no button state; the skins reader stops here (" +
                        std::to_string(CountLaterSkins(s)) + " later skins not read)");
      break;
    }
    ImageSpec spec = ParseImageElement(*s);
    if (spec.imageId.empty()) {
      // The button refuses a state picture without an image.
      cx.log.Add(s, cx.label + ": <skin> \"" + kButtonStateNames[state] +
                        "\" names no image; the button refuses it");
      continue;
    }
    b.stateImages[static_cast<size_t>(state)] = std::move(spec);
  }
  return b;
}

// The slider's own range check: all or nothing.
bool RangeAcceptable(const SliderTrack& t) {
  // The span is computed in 64 bits: min -2147483648 and max 2147483647 give 4294967295, which
  // would overflow int32. All four tests must hold. Min 0, max 10, page 20 fails because the span
  // of 10 is below 20, while a bare track with its defaults (0..10, page 1, value 0) passes.
  const int64_t span = int64_t{t.max} - int64_t{t.min};
  return t.min < t.max && t.value >= t.min && t.value <= t.max && span >= t.page;
}

SliderDescription ReadSlider(const TiXmlElement& e, ReaderContext& cx) {
  SliderDescription s;
  if (auto mode = Attribute(e, "mode"))
    s.vertical = ParseSliderVertical(*mode);
  if (const TiXmlElement* track = e.FirstChildElement("track")) {
    SliderTrack& t = s.track;
    s.trackGiven = true;
    ScanAttribute(*track, "min", t.min);
    ScanAttribute(*track, "max", t.max);
    ScanAttribute(*track, "page", t.page);
    ScanAttribute(*track, "mleft", t.margins.left);
    ScanAttribute(*track, "mtop", t.margins.top);
    ScanAttribute(*track, "mright", t.margins.right);
    ScanAttribute(*track, "mbottom", t.margins.bottom);
    const char* text = track->GetText();
    // A track without text gives value 0, which must still lie within min..max.
    t.value = text ? ConvertInt(text) : 0;
    if (RangeAcceptable(t)) {
      s.rangeTaken = true;
      s.minimum = t.min;
      s.maximum = t.max;
      s.page = t.page;
      s.value = t.value;
      // Negative margins are raised to 0 only in the slider's copy, so mleft -3 stays -3 in track
      // but becomes 0 in margins.
      auto clamp = [](int32_t m) { return m < 0 ? 0 : m; };
      s.margins = {clamp(t.margins.left), clamp(t.margins.top), clamp(t.margins.right),
                   clamp(t.margins.bottom)};
    } else {
      cx.log.Add(track, cx.label + ": <track> min " + std::to_string(t.min) + ", max " +
                            std::to_string(t.max) + ", page " + std::to_string(t.page) +
                            ", value " + std::to_string(t.value) +
                            " is refused by the slider; its range stays 0..100");
    }
  }
  const TiXmlElement* skins = e.FirstChildElement("skins");
  // Without skins the bgimg elements are never read, even though they are children of the control
  // itself, not of skins.
  if (!skins) {
    if (e.FirstChildElement("bgimg"))
      cx.log.Add(&e, cx.label + ": no <skins> element, so its <bgimg> elements are not read");
    return s;
  }
  for (const TiXmlElement* skin = skins->FirstChildElement("skin"); skin;
       skin = skin->NextSiblingElement("skin")) {
    const auto type = Attribute(*skin, "type");
    const int32_t part = type ? ParseSliderPart(*type) : kSliderPartInvalid;
    // An unknown part ends the whole reader before the bgimg loop. A skins element with no skin
    // children still lets the bgimgs be read.
    if (part == kSliderPartInvalid) {
      cx.log.Add(skin, cx.label + ": <skin> \"type\" " + Quoted(type) +
                           " is no slider part; the reader stops here (" +
                           std::to_string(CountLaterSkins(skin)) +
                           " later skins and every <bgimg> not read)");
      return s;
    }
    // Unlike the button reader, no empty-id check is made here: a part spec without an image is
    // stored as it is.
    s.partImages[static_cast<size_t>(part)] = ParseImageElement(*skin);
  }
  for (const TiXmlElement* bg = e.FirstChildElement("bgimg"); bg;
       bg = bg->NextSiblingElement("bgimg"))
    s.backgrounds.push_back(ParseImageElement(*bg));
  return s;
}

ListDescription ReadList(const TiXmlElement& e, ReaderContext& cx) {
  ListDescription l;
  // The configuration font is set first, so without columns the record matches the list's state
  // before the skin sets anything.
  l.fontFace = cx.defaults.fontFace;
  l.fontSize = cx.defaults.fontSize;
  if (const TiXmlElement* bg = e.FirstChildElement("bgimg"))
    l.background = ParseImageElement(*bg);
  const TiXmlElement* columns = e.FirstChildElement("columns");
  if (!columns) {
    cx.log.Add(&e, cx.label + ": no <columns> element; rows use the default font, black text");
    return l;
  }
  l.columnsGiven = true;
  const TextSpec style = ParseTextElement(*columns, cx.defaults);
  l.fontFace = style.fontFace;
  l.fontSize = style.pointSize;
  l.textColor = style.color;
  l.format = style.format;
  // With columns, the selected colour defaults to opaque white instead of the black the record
  // starts with.
  l.selectedColor = kOpaqueWhite;
  if (auto sel = Attribute(*columns, "selcolor"))
    l.selectedColor = ParseColor(*sel);
  // heightWritten starts at 10, and ScanAttribute leaves it unchanged when height is absent. A
  // columns element without height therefore still takes a row height of 10.
  ScanAttribute(*columns, "height", l.heightWritten);
  if (l.heightWritten >= 0) {
    l.rowHeight = l.heightWritten;
    l.rowHeightTaken = true;
  } else {
    cx.log.Add(columns, cx.label + ": <columns> \"height\" " + std::to_string(l.heightWritten) +
                            " is negative; the row height stays " + std::to_string(l.rowHeight));
  }
  for (const TiXmlElement* c = columns->FirstChildElement("column"); c;
       c = c->NextSiblingElement("column")) {
    // An absent index or width becomes -1, so it is reported along with negative values; a
    // repeated index keeps the last width.
    const int32_t index = ConvertAttribute(*c, "index").value_or(-1);
    const int32_t width = ConvertAttribute(*c, "width").value_or(-1);
    if (index < 0 || width < 0) {
      cx.log.Add(c, cx.label + ": <column> index " + std::to_string(index) + ", width " +
                        std::to_string(width) + " is ignored (negative or absent)");
      continue;
    }
    l.columnWidths[index] = width;
  }
  return l;
}

TextDescription ReadText(const TiXmlElement& e, ReaderContext& cx) {
  TextDescription t;
  const TiXmlElement* text = e.FirstChildElement("text");
  if (!text) {
    if (e.FirstChildElement("bgimg"))
      cx.log.Add(&e, cx.label + ": no <text> element, so its <bgimg> elements are not read");
    return t;
  }
  t.text = ParseTextElement(*text, cx.defaults);
  for (const TiXmlElement* bg = e.FirstChildElement("bgimg"); bg;
       bg = bg->NextSiblingElement("bgimg"))
    t.backgrounds.push_back(ParseImageElement(*bg));
  return t;
}

ImageDescription ReadImage(const TiXmlElement& e) {
  ImageDescription i;
  if (const TiXmlElement* image = e.FirstChildElement("image"))
    i.picture = ParseImageElement(*image);
  return i;
}

// The gauges' "skin" elements: needle or meter; anything else is ignored
// and the reader goes on.
void ReadMeterSkins(const TiXmlElement& e, ReaderContext& cx, std::optional<ImageSpec>& needle,
                    std::optional<ImageSpec>& meter) {
  const TiXmlElement* skins = e.FirstChildElement("skins");
  if (!skins)
    return;
  for (const TiXmlElement* s = skins->FirstChildElement("skin"); s;
       s = s->NextSiblingElement("skin")) {
    const auto type = Attribute(*s, "type");
    // A skin without type gets 2, which is neither kMeterNeedle nor kMeterDial, so it lands in the
    // last branch and is logged. A later needle or meter overwrites an earlier one.
    const int32_t part = type ? ParseMeterPart(*type, 2) : 2;
    if (part == kMeterNeedle)
      needle = ParseImageElement(*s);
    else if (part == kMeterDial)
      meter = ParseImageElement(*s);
    else
      cx.log.Add(s, cx.label + ": <skin> \"type\" " + Quoted(type) +
                        " is neither needle nor meter; the skin is ignored");
  }
}

CompassDescription ReadCompass(const TiXmlElement& e, ReaderContext& cx) {
  CompassDescription c;
  if (auto action = Attribute(e, "action"))
    c.action = ParseMeterPart(*action, c.action);
  if (const TiXmlElement* bg = e.FirstChildElement("bgimg"))
    c.background = ParseImageElement(*bg);
  ReadMeterSkins(e, cx, c.needle, c.meter);
  return c;
}

SpeedometerDescription ReadSpeedometer(const TiXmlElement& e, ReaderContext& cx) {
  SpeedometerDescription s;
  if (auto action = Attribute(e, "action"))
    s.action = ParseGaugeAction(*action, s.action);
  if (const TiXmlElement* bg = e.FirstChildElement("bgimg"))
    s.background = ParseImageElement(*bg);
  ReadMeterSkins(e, cx, s.needle, s.meter);
  // rangeWritten records the element even when it is refused; range is copied from it only when
  // the test passes. The test bounds speedmax and minangle from below and maxangle from above, so
  // speedmax 0 leaves range at 0, 0, 0.
  if (const TiXmlElement* range = e.FirstChildElement("range")) {
    SpeedometerRange& r = s.rangeWritten;
    s.rangeGiven = true;
    ScanAttribute(*range, "speedmax", r.speedMax);
    ScanAttribute(*range, "minangle", r.minAngle);
    ScanAttribute(*range, "maxangle", r.maxAngle);
    if (r.speedMax >= 1 && r.minAngle >= -359 && r.maxAngle <= 359) {
      s.rangeTaken = true;
      s.range = r;
    } else {
      cx.log.Add(range, cx.label + ": <range> speedmax " + std::to_string(r.speedMax) +
                            ", minangle " + std::to_string(r.minAngle) + ", maxangle " +
                            std::to_string(r.maxAngle) +
                            " not taken (needs speedmax >= 1, minangle >= -359, maxangle <= 359)");
    }
  }
  if (const TiXmlElement* text = e.FirstChildElement("text"))
    s.text = ParseTextElement(*text, cx.defaults);
  return s;
}

GSensorDescription ReadGSensor(const TiXmlElement& e,
                               const std::map<int32_t, ControlPlacement>& placements,
                               ReaderContext& cx) {
  GSensorDescription g;
  if (const TiXmlElement* bg = e.FirstChildElement("bgimg"))
    g.background = ParseImageElement(*bg);
  // The time axis defaults to the control's own mode-0 size (0 without one).
  const auto mode0 = placements.find(0);
  // Without a mode-0 placement both fall back to 0, so a time line without endpos then gets endpos
  // 0.
  const int32_t width = mode0 != placements.end() ? mode0->second.rect.w : 0;
  const int32_t height = mode0 != placements.end() ? mode0->second.rect.h : 0;
  for (const TiXmlElement* line = e.FirstChildElement("line"); line;
       line = line->NextSiblingElement("line")) {
    const char* raw = line->GetText();
    const std::string_view which = raw ? raw : "";
    int32_t index = -1;
    // The text is compared exactly, so "X" or "Time" is reported and ignored.
    if (which == "x")
      index = kGSensorLineX;
    else if (which == "y")
      index = kGSensorLineY;
    else if (which == "z")
      index = kGSensorLineZ;
    else if (which == "time")
      index = kGSensorLineTime;
    if (index < 0) {
      cx.log.Add(line, cx.label + ": <line> \"" + SanitizeUtf8(which) +
                           "\" is none of x, y, z, time; ignored");
      continue;
    }
    GSensorPen pen;
    if (auto color = Attribute(*line, "color"))
      pen.color = ParseColor(*color);
    // An absent thick gives 1. The pen is replaced whole, so a later line with the same name also
    // drops the earlier colour.
    pen.thickness = ConvertAttribute(*line, "thick").value_or(1);
    g.lines[static_cast<size_t>(index)] = pen;
    if (index != kGSensorLineTime)
      continue;
    // Each time line starts again from these defaults, not from an earlier time line's values.
    // With a mode-0 size of 200 x 80 and only startpos 10 written, the axis is 10..200, top 0,
    // height 80.
    int32_t start = 0, end = width, top = 0, plotHeight = height;
    ScanAttribute(*line, "startpos", start);
    ScanAttribute(*line, "endpos", end);
    ScanAttribute(*line, "top", top);
    ScanAttribute(*line, "heigh", plotHeight);
    // A refused time line leaves an axis taken from an earlier one in place, so the last
    // acceptable time line wins.
    if (end >= start) {
      g.timeAxisTaken = true;
      g.plotLeft = start;
      g.plotRight = end;
      g.plotTop = top;
      g.plotHeight = plotHeight;
    } else {
      cx.log.Add(line, cx.label + ": time <line> endpos " + std::to_string(end) +
                           " is below startpos " + std::to_string(start) +
                           "; the time axis is not taken");
    }
  }
  return g;
}

}  // namespace

// Does nothing without an output list. Once kLimit findings are stored, later ones are only
// counted, and the first of them adds one marker line, so the list ends with kLimit + 1 lines.
void ProblemLog::Add(const TiXmlElement* where, const std::string& what) {
  if (!out_)
    return;
  if (out_->size() >= kLimit) {
    ++dropped_;
    if (dropped_ == 1)
      out_->push_back("... further findings not listed");
    return;
  }
  // A finding tied to an element is prefixed with its line when TinyXML reports one; the rest are
  // stored as written.
  if (where && where->Row() > 0)
    out_->push_back("line " + std::to_string(where->Row()) + ": " + what);
  else
    out_->push_back(what);
}

// Copies the value into a std::string; nullopt tells an absent attribute apart from an empty one.
std::optional<std::string> Attribute(const TiXmlElement& e, const char* name) {
  const char* v = e.Attribute(name);
  if (!v)
    return std::nullopt;
  return std::string(v);
}

// Leaves value untouched when the attribute is absent, which is how every reader keeps its
// defaults.
void ScanAttribute(const TiXmlElement& e, const char* name, int32_t& value) {
  if (const char* v = e.Attribute(name))
    ScanInt(v, value);
}

// Returns nullopt only for an absent attribute, and a present one is always converted, so callers
// pick their own fallback with value_or.
std::optional<int32_t> ConvertAttribute(const TiXmlElement& e, const char* name) {
  const char* v = e.Attribute(name);
  if (!v)
    return std::nullopt;
  return ConvertInt(v);
}

ControlDetails ReadControlDetails(ControlKind kind, const TiXmlElement& element,
                                  const std::map<int32_t, ControlPlacement>& placements,
                                  ReaderContext& context) {
  // Every enumerator has a case. Web, video and any value outside the enumeration all reach the
  // monostate return.
  switch (kind) {
    case ControlKind::kButton:
      return ReadButton(element, context);
    case ControlKind::kSlider:
      return ReadSlider(element, context);
    case ControlKind::kList:
      return ReadList(element, context);
    case ControlKind::kText:
      return ReadText(element, context);
    case ControlKind::kImage:
      return ReadImage(element);
    case ControlKind::kCompass:
      return ReadCompass(element, context);
    case ControlKind::kSpeedometer:
      return ReadSpeedometer(element, context);
    case ControlKind::kGSensor:
      return ReadGSensor(element, placements, context);
    case ControlKind::kVideo:
    case ControlKind::kWeb:
      break;
  }
  return std::monostate{};
}

}  // namespace vantor::script
