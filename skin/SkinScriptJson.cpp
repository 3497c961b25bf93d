/*
 * Turns a parsed DialogDescription into nlohmann::json for dumping what the parser stored.
 * ToJson(DialogDescription) walks the backgrounds and the controls, and each control goes through
 * ToJson(ControlDescription). That overload writes the common fields, then lets the DetailsJson
 * visitor pick the writer for the details variant's kind. The kind writers share OrNull and
 * ImageList, which call the public ToJson overloads for ImageSpec and TextSpec, so an image or
 * text element is written in the same form wherever it appears.
 */
#include "skin/SkinScriptJson.h"

#include "skin/SkinScriptParser.h"

namespace vantor {
namespace {

using nlohmann::json;

// An absent optional becomes JSON null and a present one goes through the ToJson overload for its
// type, so a part the script did not give shows as null rather than as a default record.
template <typename T>
json OrNull(const std::optional<T>& value) {
  return value ? ToJson(*value) : json(nullptr);
}

// Keeps the vector's order, which is the order the readers pushed the images in.
json ImageList(const std::vector<ImageSpec>& images) {
  json list = json::array();
  for (const ImageSpec& spec : images)
    list.push_back(ToJson(spec));
  return list;
}

json ButtonJson(const ButtonDescription& b) {
  // The names follow the state indices, so kStates[i] labels stateImages[i]; every state is
  // written as a key, and it is null when no picture was stored for it.
  static constexpr const char* kStates[kButtonStateCount] = {
      "normal", "checked", "pushed", "disabled", "hover", "pushed2", "hover2"};
  json skins = json::object();
  for (size_t i = 0; i < b.stateImages.size(); ++i)
    skins[kStates[i]] = OrNull(b.stateImages[i]);
  return {{"buttonKind", b.buttonKind}, {"text", OrNull(b.caption)}, {"skins", skins}};
}

json MarginsJson(const SliderMargins& m) {
  return {{"mleft", m.left}, {"mtop", m.top}, {"mright", m.right}, {"mbottom", m.bottom}};
}

json SliderJson(const SliderDescription& s) {
  static constexpr const char* kParts[kSliderPartCount] = {"tics", "btrack", "track", "thumb",
                                                           "athumb"};
  json skins = json::object();
  for (size_t i = 0; i < s.partImages.size(); ++i)
    skins[kParts[i]] = OrNull(s.partImages[i]);
  // Stays null unless a track element was read; the written values then go into one flat object,
  // with update() merging the four margin keys beside min, max, page and value.
  json track = nullptr;
  if (s.trackGiven) {
    track = {{"min", s.track.min},
             {"max", s.track.max},
             {"page", s.track.page},
             {"value", s.track.value}};
    track.update(MarginsJson(s.track.margins));
  }
  // "track" is what the script wrote, while minimum through margins are what the slider uses. They
  // differ when the range check refused the track: a track of 0..10 with page 20 dumps with
  // minimum 0, maximum 100, page 20.
  return {{"vertical", s.vertical},
          {"track", track},
          {"rangeTaken", s.rangeTaken},
          {"minimum", s.minimum},
          {"maximum", s.maximum},
          {"page", s.page},
          {"value", s.value},
          {"margins", MarginsJson(s.margins)},
          {"skins", skins},
          {"bgimgs", ImageList(s.backgrounds)}};
}

json ListJson(const ListDescription& l) {
  // columnWidths is a std::map, so the entries come out in ascending index order whatever order
  // the script used.
  json columns = json::array();
  for (const auto& [index, width] : l.columnWidths)
    columns.push_back({{"index", index}, {"width", width}});
  return {{"bgimg", OrNull(l.background)},
          {"columnsGiven", l.columnsGiven},
          {"font", l.fontFace},
          {"size", l.fontSize},
          {"color", l.textColor},
          {"selcolor", l.selectedColor},
          {"format", l.format},
          {"height", l.rowHeight},
          {"heightWritten", l.heightWritten},
          {"heightTaken", l.rowHeightTaken},
          {"columns", columns}};
}

json MeterSkins(const std::optional<ImageSpec>& needle, const std::optional<ImageSpec>& meter) {
  return {{"needle", OrNull(needle)}, {"meter", OrNull(meter)}};
}

json RangeJson(const SpeedometerRange& r) {
  return {{"speedmax", r.speedMax}, {"minangle", r.minAngle}, {"maxangle", r.maxAngle}};
}

// "range" is the element as written, or null without one; speedMax, minAngle and maxAngle are the
// gauge's values, all 0 when rangeTaken is false.
json SpeedometerJson(const SpeedometerDescription& s) {
  return {{"action", s.action},
          {"bgimg", OrNull(s.background)},
          {"skins", MeterSkins(s.needle, s.meter)},
          {"range", s.rangeGiven ? RangeJson(s.rangeWritten) : json(nullptr)},
          {"rangeTaken", s.rangeTaken},
          {"speedMax", s.range.speedMax},
          {"minAngle", s.range.minAngle},
          {"maxAngle", s.range.maxAngle},
          {"text", OrNull(s.text)}};
}

json GSensorJson(const GSensorDescription& g) {
  static constexpr const char* kLines[kGSensorLineCount] = {"x", "y", "z", "time"};
  json lines = json::object();
  for (size_t i = 0; i < g.lines.size(); ++i)
    lines[kLines[i]] = {{"color", g.lines[i].color}, {"thick", g.lines[i].thickness}};
  return {
      {"bgimg", OrNull(g.background)}, {"lines", lines},        {"timeAxisTaken", g.timeAxisTaken},
      {"startpos", g.plotLeft},        {"endpos", g.plotRight}, {"top", g.plotTop},
      {"heigh", g.plotHeight}};
}

// Visitor over ControlDetails. The monostate alternative (web and video) yields null, which
// ToJson(ControlDescription) takes as the signal to write no details key at all.
struct DetailsJson {
  json operator()(std::monostate) const { return nullptr; }
  json operator()(const ButtonDescription& b) const { return ButtonJson(b); }
  json operator()(const SliderDescription& s) const { return SliderJson(s); }
  json operator()(const ListDescription& l) const { return ListJson(l); }
  json operator()(const TextDescription& t) const {
    return {{"text", OrNull(t.text)}, {"bgimgs", ImageList(t.backgrounds)}};
  }
  json operator()(const ImageDescription& i) const { return {{"image", OrNull(i.picture)}}; }
  json operator()(const CompassDescription& c) const {
    return {{"action", c.action},
            {"bgimg", OrNull(c.background)},
            {"skins", MeterSkins(c.needle, c.meter)}};
  }
  json operator()(const SpeedometerDescription& s) const { return SpeedometerJson(s); }
  json operator()(const GSensorDescription& g) const { return GSensorJson(g); }
};

}  // namespace

// The source and destination rectangles are flattened into separate keys beside the id, tint and
// anchor.
json ToJson(const ImageSpec& spec) {
  return {{"imageId", spec.imageId.utf8()},
          {"tint", spec.tint},
          {"transparent", spec.transparent},
          {"transparentColor", spec.transparentColor},
          {"drawMode", spec.drawMode},
          {"x", spec.dest.x},
          {"y", spec.dest.y},
          {"w", spec.dest.w},
          {"h", spec.dest.h},
          {"sx", spec.source.x},
          {"sy", spec.source.y},
          {"sw", spec.source.w},
          {"sh", spec.source.h},
          {"geobase", spec.anchor}};
}

json ToJson(const TextSpec& spec) {
  return {{"text", spec.text},   {"font", spec.fontFace}, {"size", spec.pointSize},
          {"color", spec.color}, {"format", spec.format}, {"x", spec.rect.x},
          {"y", spec.rect.y},    {"w", spec.rect.w},      {"h", spec.rect.h}};
}

json ToJson(const ControlDescription& control) {
  json placements = json::array();
  for (const auto& [mode, p] : control.placements)
    placements.push_back({{"mode", mode},
                          {"geobase", p.anchor},
                          {"x", p.rect.x},
                          {"y", p.rect.y},
                          {"w", p.rect.w},
                          {"h", p.rect.h}});
  json out = {{"type", control.typeName},
              {"typeLower", control.typeLower},
              {"kind", static_cast<int32_t>(control.kind)},
              {"id", control.idText},
              {"idHash", control.id.hash()},
              {"placements", placements}};
  // The details go under the kind's factory name, so a button's are under "button"; a null result
  // adds no key.
  json details = std::visit(DetailsJson{}, control.details);
  if (!details.is_null())
    out[std::string(ControlTypeName(control.kind))] = std::move(details);
  return out;
}

// Backgrounds come out in ascending mode order, because the description keeps them in a std::map
// keyed by mode.
json ToJson(const DialogDescription& dialog) {
  json backgrounds = json::array();
  for (const auto& [mode, bg] : dialog.backgrounds)
    backgrounds.push_back({{"mode", mode},
                           {"colorSet", bg.colorSet},
                           {"color", bg.color},
                           {"windowsColor", bg.windowsColor},
                           {"images", ImageList(bg.images)}});
  json controls = json::array();
  for (const ControlDescription& control : dialog.controls)
    controls.push_back(ToJson(control));
  return {{"title", dialog.title},      {"geometrySet", dialog.geometrySet},
          {"x", dialog.rect.x},         {"y", dialog.rect.y},
          {"w", dialog.rect.w},         {"h", dialog.rect.h},
          {"backgrounds", backgrounds}, {"controls", controls}};
}

}  // namespace vantor
