// The parsed form of a dialog skin script: plain records, no toolkit.
//
// The parser (skin/SkinScriptParser.h) fills a DialogDescription from the
// script text; the dialog and control classes build themselves from it and
// never look at the XML. Every record starts with the values the control
// class holds before the skin sets anything, so a value the script leaves
// out reads as the class default. Where the script's value is used only
// under a condition (a slider range, a speedometer range, a G-sensor time
// axis, a list row height) the record keeps both what the script wrote and
// whether it was taken.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "skin/SkinId.h"
#include "skin/SkinTypes.h"

namespace vantor {

// Control kinds as the dialogs register them. 5 is reserved and never made.
enum class ControlKind : int32_t {
  kImage = 0,
  kText = 1,
  kButton = 2,
  kSlider = 3,
  kList = 4,
  kVideo = 6,
  kWeb = 7,
  kGSensor = 8,
  kCompass = 9,
  kSpeedometer = 10,
};

// Where a control sits in one layout mode, as written (resolved later with
// ResolvePlacement against the parent's client size).
struct ControlPlacement {
  uint32_t anchor = 0;  // "geobase"; 0 when absent (resolved like left|top)
  SkinRect rect;        // "x", "y", "w", "h"; 0 when absent
};

// ---- Kind-specific descriptions -------------------------------------------

// Button states, the index into ButtonDescription::stateImages.
inline constexpr int32_t kButtonStateCount = 7;  // normal .. hover2
// Button kinds ("mode" attribute).
inline constexpr int32_t kButtonPush = 0;
inline constexpr int32_t kButtonCheck = 1;
inline constexpr int32_t kButtonOther = 3;  // behaves as a push button

struct ButtonDescription {
  int32_t buttonKind = kButtonPush;
  std::optional<TextSpec> caption;  // the first "text" element
  // One picture per state (normal, checked, pushed, disabled, hover,
  // pushed2, hover2). A later "skin" of the same state replaces an earlier
  // one; a spec with an empty image id is refused by the button and never
  // stored here.
  std::array<std::optional<ImageSpec>, kButtonStateCount> stateImages;
};

// Slider parts, the index into SliderDescription::partImages.
inline constexpr int32_t kSliderTics = 0;
inline constexpr int32_t kSliderBackTrack = 1;
inline constexpr int32_t kSliderTrack = 2;
inline constexpr int32_t kSliderThumb = 3;
inline constexpr int32_t kSliderActiveThumb = 4;
inline constexpr int32_t kSliderPartCount = 5;

struct SliderMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const SliderMargins&, const SliderMargins&) = default;
};

// The "track" element as written, with its own defaults.
struct SliderTrack {
  int32_t min = 0;
  int32_t max = 10;
  int32_t page = 1;
  SliderMargins margins;
  int32_t value = 0;  // the element's text
};

struct SliderDescription {
  bool vertical = false;  // "mode" attribute is "vertical"
  bool trackGiven = false;
  SliderTrack track;        // meaningful when trackGiven
  bool rangeTaken = false;  // the track passed the slider's range check
  // The slider's range state: its own initial values unless rangeTaken,
  // then the track's values with negative margins raised to 0.
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t page = 20;
  int32_t value = 0;
  SliderMargins margins;
  // Part pictures (tics, btrack, track, thumb, athumb); later replaces
  // earlier. Read only under a "skins" element.
  std::array<std::optional<ImageSpec>, kSliderPartCount> partImages;
  // "bgimg" elements in script order; read only when every "skin" had a
  // valid part.
  std::vector<ImageSpec> backgrounds;
};

struct ListDescription {
  std::optional<ImageSpec> background;  // the first "bgimg"
  bool columnsGiven = false;            // a "columns" element was read
  // Row style. Without "columns": the configuration's font, opaque black
  // text, row height 10 (the list's values before the skin sets any).
  std::string fontFace;
  int32_t fontSize = -1;
  SkinColor textColor = 0xFF000000u;
  SkinColor selectedColor = 0xFF000000u;
  uint32_t format = 0;
  int32_t rowHeight = 10;
  // "height" as written and whether it was taken (it is when >= 0).
  int32_t heightWritten = 10;
  bool rowHeightTaken = false;
  // Column index -> width; negative indices or widths are not stored, a
  // repeated index overwrites.
  std::map<int32_t, int32_t> columnWidths;
};

struct TextDescription {
  std::optional<TextSpec> text;        // the first "text" element
  std::vector<ImageSpec> backgrounds;  // "bgimg" elements, read only with a "text"
};

struct ImageDescription {
  std::optional<ImageSpec> picture;  // the first "image" element
};

// Meter parts of the gauges' "skin" elements.
inline constexpr int32_t kMeterNeedle = 0;
inline constexpr int32_t kMeterDial = 1;  // "meter"

struct CompassDescription {
  int32_t action = 0;                   // 0 the needle turns, 1 the dial ("meter") turns
  std::optional<ImageSpec> background;  // the first "bgimg"
  std::optional<ImageSpec> needle;
  std::optional<ImageSpec> meter;
};

// Speedometer actions.
inline constexpr int32_t kGaugeText = 0;
inline constexpr int32_t kGaugeNeedle = 1;
inline constexpr int32_t kGaugeBoth = 2;

struct SpeedometerRange {
  int32_t speedMax = 0;
  int32_t minAngle = 0;
  int32_t maxAngle = 0;
};

struct SpeedometerDescription {
  int32_t action = kGaugeText;
  std::optional<ImageSpec> background;  // the first "bgimg"
  std::optional<ImageSpec> needle;
  std::optional<ImageSpec> meter;
  bool rangeGiven = false;
  SpeedometerRange rangeWritten;  // the "range" element as written
  bool rangeTaken = false;        // speedmax >= 1, minangle >= -359, maxangle <= 359
  SpeedometerRange range;         // the gauge's values: all 0 unless taken
  std::optional<TextSpec> text;   // the speed text style
};

// G-sensor lines, the index into GSensorDescription::lines.
inline constexpr int32_t kGSensorLineX = 0;
inline constexpr int32_t kGSensorLineY = 1;
inline constexpr int32_t kGSensorLineZ = 2;
inline constexpr int32_t kGSensorLineTime = 3;
inline constexpr int32_t kGSensorLineCount = 4;

struct GSensorPen {
  SkinColor color = kOpaqueWhite;  // ARGB; alpha ignored when drawing
  int32_t thickness = 1;
};

struct GSensorDescription {
  std::optional<ImageSpec> background;  // the first "bgimg"
  std::array<GSensorPen, kGSensorLineCount> lines;
  // The time axis, from the last "time" line whose endpos >= startpos.
  bool timeAxisTaken = false;
  int32_t plotLeft = 0;    // "startpos"
  int32_t plotRight = 0;   // "endpos"
  int32_t plotTop = 0;     // "top"
  int32_t plotHeight = 0;  // "heigh"
};

// monostate: "web" and "video", which have no content of their own.
using ControlDetails = std::variant<std::monostate, ButtonDescription, SliderDescription,
                                    ListDescription, TextDescription, ImageDescription,
                                    CompassDescription, SpeedometerDescription, GSensorDescription>;

// ---- Controls and dialog ---------------------------------------------------

struct ControlDescription {
  std::string typeName;   // "type" as written (UTF-8)
  std::string typeLower;  // ASCII lower case: the factory's key
  ControlKind kind = ControlKind::kImage;
  std::string idText;  // "id" as written (UTF-8, malformed bytes replaced)
  SkinId id;
  // Layout mode -> placement; negative modes are left out, a repeated mode
  // replaces the earlier placement.
  std::map<int32_t, ControlPlacement> placements;
  ControlDetails details;
};

// One layout mode's background.
struct DialogBackground {
  bool colorSet = false;
  SkinColor color = 0;            // as written (ARGB)
  uint32_t windowsColor = 0;      // what the dialog keeps: 0x00BBGGRR, alpha dropped
  std::vector<ImageSpec> images;  // painted in this order
};

inline constexpr char kDefaultDialogTitle[] = "MIRETH Application";

struct DialogDescription {
  std::string title = kDefaultDialogTitle;
  bool geometrySet = false;
  SkinRect rect;  // x, y, w, h; 0 until a "geometry" with w > 0 and h > 0
  // Layout mode -> background; a mode appears once a "bgimg" set its colour
  // or added an image.
  std::map<int32_t, DialogBackground> backgrounds;
  std::vector<ControlDescription> controls;  // document order
};

}  // namespace vantor
