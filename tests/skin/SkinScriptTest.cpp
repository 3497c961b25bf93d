/*
 * Tests ParseDialogScript and its element readers on small scripts: dialog properties and
 * backgrounds, when a document is accepted, single image and text elements, the type-to-control
 * decision, which controls are left out, and the details read for each control kind. Parse runs a
 * script with fixed font defaults and collects the findings. Only wraps one control in a complete
 * script and extracts its details alternative. Mentions lets a test require a finding by a
 * fragment of its text. Most assertions pin the fallbacks applied to missing, repeated or invalid
 * attributes.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "skin/SkinScript.h"
#include "skin/SkinScriptParser.h"
#include "skin/Utf.h"

namespace vantor {
namespace {

// These defaults surface wherever a text element omits font or size, as face 'DejaVu Sans' and
// size 9 below.
ScriptDefaults Defaults() {
  ScriptDefaults d;
  d.fontFace = "DejaVu Sans";
  d.fontSize = 9;
  return d;
}

// A complete script around the given control elements.
std::string WithControls(const std::string& controls) {
  // The property holds only a title, so the document is accepted and its controls are exactly the
  // ones passed in.
  return "<skin><property><title>T</title></property><controls>" + controls + "</controls></skin>";
}

struct Parsed {
  bool ok = false;
  DialogDescription dialog;
  std::vector<std::string> problems;

  // Substring match against each finding, so tests need not spell out line prefixes or surrounding
  // wording.
  bool Mentions(const std::string& what) const {
    for (const std::string& p : problems) {
      if (p.find(what) != std::string::npos)
        return true;
    }
    return false;
  }
};

Parsed Parse(const std::string& script) {
  Parsed p;
  p.ok = ParseDialogScript(script, Defaults(), p.dialog, &p.problems);
  return p;
}

// The details of the only control of a one-control script.
template <typename T>
T Only(const std::string& control) {
  Parsed p = Parse(WithControls(control));
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.dialog.controls.size(), 1u) << control;
  // On a wrong count or a wrong alternative a value-initialised T is returned, so the caller's
  // later checks fail instead of reading through a null pointer.
  if (p.dialog.controls.size() != 1)
    return T{};
  const T* details = std::get_if<T>(&p.dialog.controls[0].details);
  EXPECT_NE(details, nullptr) << control;
  return details ? *details : T{};
}

TEST(SkinScript, DialogProperties) {
  Parsed p = Parse(
      "<skin><title>Root</title><geometry x='1' y='2' w='300' h='200'/>"
      "<bgimgs><bgimg mode='0'><image>root.png</image></bgimg></bgimgs>"
      "<property><title>Main</title><geometry x='5' y='6' w='0' h='50'/>"
      "<bgimgs><bgimg mode='0' color='16,32,48'><image>Main/BG.PNG</image></bgimg>"
      "<bgimg mode='1' color='128,255,0,0'/><bgimg mode='x'><image>a.png</image></bgimg>"
      "</bgimgs></property><controls/></skin>");
  ASSERT_TRUE(p.ok);
  // The property's title wins over the root's.
  EXPECT_EQ(p.dialog.title, "Main");
  // The root's geometry counts; the property's w="0" leaves it unchanged.
  EXPECT_TRUE(p.dialog.geometrySet);
  EXPECT_EQ(p.dialog.rect, (SkinRect{1, 2, 300, 200}));
  EXPECT_TRUE(p.Mentions("<geometry> w 0, h 50"));

  // Backgrounds are grouped by mode number; images from the root and the property share mode 0 and
  // keep document order.
  const DialogBackground& mode0 = p.dialog.backgrounds.at(0);
  ASSERT_EQ(mode0.images.size(), 3u);  // root's, property's, and mode "x" read as 0
  // root.png keeps its spelling, while 'Main/BG.PNG' is lower-cased and its slash becomes a
  // backslash.
  EXPECT_EQ(mode0.images[0].imageId.utf8(), "root.png");
  EXPECT_EQ(mode0.images[1].imageId.utf8(), "main\\bg.png");
  // '16,32,48' gives opaque 0xFF102030; the Windows form drops alpha and swaps red and blue to
  // 0x00302010.
  EXPECT_EQ(mode0.color, 0xFF102030u);
  EXPECT_EQ(mode0.windowsColor, 0x00302010u);
  // Colour without images: only the colour of mode 1.
  const DialogBackground& mode1 = p.dialog.backgrounds.at(1);
  EXPECT_TRUE(mode1.colorSet);
  // '128,255,0,0' is alpha 128 and red 255, so the Windows form is 0x000000FF.
  EXPECT_EQ(mode1.windowsColor, 0x000000FFu);
  EXPECT_TRUE(mode1.images.empty());
}

TEST(SkinScript, DocumentWithoutPropertyOrControlsFails) {
  struct Case {
    const char* script;
    bool ok;
    const char* title;
  } cases[] = {
      {"<skin><title>R</title><controls/></skin>", false, "R"},
      {"<skin><property/></skin>", false, kDefaultDialogTitle},
      {"", false, kDefaultDialogTitle},
      {"just text", false, kDefaultDialogTitle},
      {"<!-- only a comment -->", false, kDefaultDialogTitle},
      {"<anyname><property/><controls/></anyname>", true, kDefaultDialogTitle},
  };
  // Both a property and a controls element are required, whatever the root is called. A root title
  // is still taken when the document fails, and each failing case must leave at least one finding.
  for (const Case& c : cases) {
    Parsed p = Parse(c.script);
    EXPECT_EQ(p.ok, c.ok) << c.script;
    EXPECT_EQ(p.dialog.title, c.title) << c.script;
    EXPECT_FALSE(p.problems.empty() && !c.ok) << c.script;
  }
}

TEST(SkinScript, ImageElement) {
  struct Case {
    const char* xml;
    const char* id;
    SkinColor tint;
    bool transparent;
    int32_t drawMode;
    SkinRect dest;
    SkinRect source;
    uint32_t anchor;
  } cases[] = {
      {"<image>Main/BG.PNG</image>",
       "main\\bg.png",
       0xFFFFFFFF,
       false,
       0,
       {0, 0, kFullExtent, kFullExtent},
       {0, 0, kFullExtent, kFullExtent},
       0x11},
      // Without text: drawmode, sx..sh and tpcolor are not read; the rest is.
      {"<image drawmode='pattern' sx='1' sy='2' sw='3' sh='4' tpcolor='1,2,3' x='5' y='6' "
       "w='7' h='8' color='9,9,9' geobase='center'/>",
       "",
       0xFF090909,
       false,
       0,
       {5, 6, 7, 8},
       {0, 0, kFullExtent, kFullExtent},
       0x12},
      {"<image drawmode='pattern' sx='1' sy='2' sw='3' sh='4' tpcolor='1,2,3'>a.png</image>",
       "a.png",
       0xFFFFFFFF,
       true,
       1,
       {0, 0, kFullExtent, kFullExtent},
       {1, 2, 3, 4},
       0x11},
      {"<image drawmode='Stretch' x='abc' geobase=''>\xC3\x89t\xC3\xA9/X.png</image>",
       "\xC3\x89t\xC3\xA9\\x.png",
       0xFFFFFFFF,
       false,
       3,
       {0, 0, kFullExtent, kFullExtent},
       {0, 0, kFullExtent, kFullExtent},
       0x11},
      {"<image drawmode='pat' geobase='percent'>b</image>",
       "b",
       0xFFFFFFFF,
       false,
       0,
       {0, 0, kFullExtent, kFullExtent},
       {0, 0, kFullExtent, kFullExtent},
       0x8000},
  };
  // Each case is read with ParseImageElement from the root of a standalone document. Ids are
  // lower-cased in ASCII only, so non-ASCII bytes stay, and tpcolor alone makes the image
  // transparent. Other mappings shown: geobase '' gives 0x11, 'Stretch' gives draw mode 3,
  // 'pattern' 1 and the near miss 'pat' 0.
  for (const Case& c : cases) {
    TiXmlDocument doc;
    doc.Parse(c.xml);
    ASSERT_NE(doc.RootElement(), nullptr) << c.xml;
    const ImageSpec spec = ParseImageElement(*doc.RootElement());
    EXPECT_EQ(spec.imageId.utf8(), c.id) << c.xml;
    EXPECT_EQ(spec.tint, c.tint) << c.xml;
    EXPECT_EQ(spec.transparent, c.transparent) << c.xml;
    EXPECT_EQ(spec.drawMode, c.drawMode) << c.xml;
    EXPECT_EQ(spec.dest, c.dest) << c.xml;
    EXPECT_EQ(spec.source, c.source) << c.xml;
    EXPECT_EQ(spec.anchor, c.anchor) << c.xml;
  }
}

TEST(SkinScript, TextElementFallsBackToConfiguredFont) {
  TiXmlDocument doc;
  // 'x12' has no leading number, so the converted reading gives 0. The format 'center,bold' is
  // 0x108, and w sets only the width, leaving the height at kFullExtent.
  doc.Parse("<text size='x12' color='1,2,3' format='center,bold' w='40'>Hello  world</text>");
  const TextSpec t = ParseTextElement(*doc.RootElement(), Defaults());
  EXPECT_EQ(t.text, "Hello world");  // the XML reader condenses white space
  EXPECT_EQ(t.fontFace, "DejaVu Sans");
  EXPECT_EQ(t.pointSize, 0);  // converted reading: present without a number is 0
  EXPECT_EQ(t.color, 0xFF010203u);
  EXPECT_EQ(t.format, 0x108u);
  EXPECT_EQ(t.rect, (SkinRect{0, 0, 40, kFullExtent}));
  TiXmlDocument other;
  // With only font given, the size falls back to the default 9 and the text is empty.
  other.Parse("<text font='Mono'/>");
  const TextSpec u = ParseTextElement(*other.RootElement(), Defaults());
  EXPECT_EQ(u.text, "");
  EXPECT_EQ(u.fontFace, "Mono");
  EXPECT_EQ(u.pointSize, 9);
}

TEST(SkinScript, FactoryDecision) {
  struct Case {
    const char* type;
    FactoryOutcome outcome;
    ControlKind kind;
  } cases[] = {
      {"button", FactoryOutcome::kControl, ControlKind::kButton},
      {"Button", FactoryOutcome::kControl, ControlKind::kButton},
      {"SLIDER", FactoryOutcome::kControl, ControlKind::kSlider},
      {"gSensor", FactoryOutcome::kControl, ControlKind::kGSensor},
      {"SpeedoMeter", FactoryOutcome::kControl, ControlKind::kSpeedometer},
      {"compass", FactoryOutcome::kControl, ControlKind::kCompass},
      {"web", FactoryOutcome::kControl, ControlKind::kWeb},
      {"VIDEO", FactoryOutcome::kControl, ControlKind::kVideo},
      {"list", FactoryOutcome::kControl, ControlKind::kList},
      {"Text", FactoryOutcome::kControl, ControlKind::kText},
      {"image", FactoryOutcome::kControl, ControlKind::kImage},
      {"ComboBox", FactoryOutcome::kNoControl, ControlKind::kImage},
      {"tab", FactoryOutcome::kNoControl, ControlKind::kImage},
      {"buttons", FactoryOutcome::kUnknown, ControlKind::kImage},
      {" button", FactoryOutcome::kUnknown, ControlKind::kImage},
      {"", FactoryOutcome::kUnknown, ControlKind::kImage},
  };
  // Names are matched without regard to case but are not trimmed. 'combobox' and 'tab' are known
  // yet make no control. The kind column is checked only for kControl rows, and ControlTypeName
  // must return the lower-case spelling.
  for (const Case& c : cases) {
    const FactoryDecision d = DecideControlType(c.type);
    EXPECT_EQ(d.outcome, c.outcome) << c.type;
    if (c.outcome == FactoryOutcome::kControl) {
      EXPECT_EQ(d.kind, c.kind) << c.type;
      EXPECT_EQ(ControlTypeName(d.kind), AsciiLower(c.type)) << c.type;
    }
  }
}

TEST(SkinScript, ControlsLeftOutAndKeptInDocumentOrder) {
  // Element names play no part; each control is judged by its type, id and <mode> children. Only
  // the button, the image and the video survive, in document order.
  Parsed p = Parse(WithControls(
      "<a type='Button' id='x.button.one'><mode/></a>"
      "<b type='combobox' id='x.combo'><mode>0</mode><text>ignored</text></b>"
      "<c type='tab' id='x.tab'><mode>0</mode></c>"
      "<d type='dial' id='x.dial'><mode>0</mode></d>"
      "<e id='x.notype'><mode>0</mode></e>"
      "<f type='text'><mode>0</mode></f>"
      "<g type='web' id='x.nomode'/>"
      "<i type='image' id='x.button.one'><mode/></i>"
      "<h type='VIDEO' id='x.video'><mode geobase='right,bottom' x='1' y='2' w='3' h='4'>1"
      "</mode><mode>-1</mode><mode>1</mode><mode x='9'>2</mode></h>"));
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.dialog.controls.size(), 3u);
  const ControlDescription& button = p.dialog.controls[0];
  EXPECT_EQ(button.typeName, "Button");
  EXPECT_EQ(button.typeLower, "button");
  EXPECT_EQ(button.kind, ControlKind::kButton);
  EXPECT_EQ(button.id, SkinId::FromUtf8("x.button.one"));
  // A "mode" without text is mode 0; without geobase its flags are 0.
  ASSERT_EQ(button.placements.size(), 1u);
  EXPECT_EQ(button.placements.at(0).anchor, 0u);

  // A repeated id is kept (the dialog decides which one it binds).
  EXPECT_EQ(p.dialog.controls[1].kind, ControlKind::kImage);
  const ControlDescription& video = p.dialog.controls[2];
  // Video controls carry no details, so the variant holds monostate.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(video.details));
  // -1 is ignored; the second mode 1 replaces the first.
  ASSERT_EQ(video.placements.size(), 2u);
  EXPECT_EQ(video.placements.at(1).anchor, 0u);
  // The replacing mode 1 has no attributes, so the first one's right,bottom and 1,2,3,4 are gone,
  // leaving anchor 0 and an all-zero rect.
  EXPECT_EQ(video.placements.at(1).rect, (SkinRect{0, 0, 0, 0}));
  EXPECT_EQ(video.placements.at(2).rect.x, 9);

  for (const char* finding :
       {"<b> left out: type \"combobox\" makes no control", "<c> left out: type \"tab\"",
        "<d> left out: unknown type \"dial\"", "<e> left out: no \"type\" attribute",
        "<f> text left out: no \"id\" attribute", "<g> web \"x.nomode\" left out: no <mode>",
        "<mode> -1 is negative", "a second <mode> 1 replaces the first",
        "<i> image \"x.button.one\" uses the id of an earlier control"})
    EXPECT_TRUE(p.Mentions(finding)) << finding;
  EXPECT_TRUE(p.Mentions("line 1: "));
}

TEST(SkinScript, ButtonSkinsStopAtTheFirstUnknownState) {
  const auto b = Only<ButtonDescription>(
      "<b type='button' id='m.b' mode='check'><mode>0</mode>"
      "<text size='11' format='center'>Play</text>"
      "<skins><skin type='normal'>n.png</skin><skin type='hover'>h.png</skin>"
      "<skin type='Pushed'>bad.png</skin><skin type='pushed'>p.png</skin></skins></b>");
  // mode='check' selects kButtonCheck; no mode attribute or 'push' selects push, and 'toggle'
  // selects kButtonOther.
  EXPECT_EQ(b.buttonKind, kButtonCheck);
  ASSERT_TRUE(b.caption.has_value());
  EXPECT_EQ(b.caption->text, "Play");
  EXPECT_EQ(b.caption->pointSize, 11);
  // normal fills slot 0 and hover slot 4. 'Pushed' is no state, so reading stops before 'pushed'
  // could fill slot 2.
  ASSERT_TRUE(b.stateImages[0].has_value());
  EXPECT_EQ(b.stateImages[0]->imageId.utf8(), "n.png");
  ASSERT_TRUE(b.stateImages[4].has_value());
  EXPECT_FALSE(b.stateImages[2].has_value());

  struct Case {
    const char* attributes;
    int32_t kind;
  } kinds[] = {{"", kButtonPush}, {"mode='push'", kButtonPush}, {"mode='toggle'", kButtonOther}};
  for (const Case& c : kinds) {
    const auto k = Only<ButtonDescription>(std::string("<b type='button' id='m.b' ") +
                                           c.attributes + "><mode/></b>");
    EXPECT_EQ(k.buttonKind, c.kind) << c.attributes;
    EXPECT_FALSE(k.caption.has_value());
  }
  // A missing type stops too; a state picture without image is refused.
  Parsed p = Parse(WithControls(
      "<b type='button' id='m.b'><mode/><skins><skin type='normal'>n.png</skin>"
      "<skin type='normal'/><skin>x.png</skin><skin type='hover'>h.png</skin></skins></b>"));
  // The empty second 'normal' is refused and n.png kept. The typeless skin stops reading, so the
  // one skin after it, hover, is counted as not read.
  const auto& c = std::get<ButtonDescription>(p.dialog.controls.at(0).details);
  EXPECT_EQ(c.stateImages[0]->imageId.utf8(), "n.png");
  EXPECT_FALSE(c.stateImages[4].has_value());
  EXPECT_TRUE(p.Mentions("\"type\" (absent) is no button state"));
  EXPECT_TRUE(p.Mentions("1 later skins not read"));
  EXPECT_TRUE(p.Mentions("names no image; the button refuses it"));
}

TEST(SkinScript, SliderReadsBackgroundsOnlyAfterValidSkins) {
  const auto all = Only<SliderDescription>(
      "<s type='slider' id='m.s' mode='vertical'><mode/>"
      "<track min='-5' max='5' page='2' mleft='-3' mtop='4'>3</track>"
      "<skins><skin type='btrack'>b.png</skin><skin type='athumb'>a.png</skin></skins>"
      "<bgimg>bg1.png</bgimg><bgimg>bg2.png</bgimg></s>");
  // mode='vertical' sets vertical; the track's range -5..5, page 2 and value 3 are all valid, so
  // the range is taken.
  EXPECT_TRUE(all.vertical);
  EXPECT_TRUE(all.rangeTaken);
  EXPECT_EQ(all.minimum, -5);
  EXPECT_EQ(all.maximum, 5);
  EXPECT_EQ(all.value, 3);
  EXPECT_EQ(all.margins, (SliderMargins{0, 4, 0, 0}));  // -3 is stored as 0
  // The track keeps the written margin, while the slider's margins hold the adjusted one.
  EXPECT_EQ(all.track.margins.left, -3);
  EXPECT_TRUE(all.partImages[kSliderBackTrack].has_value());
  EXPECT_TRUE(all.partImages[kSliderActiveThumb].has_value());
  // All skins are valid, so both bgimg elements after them are read.
  ASSERT_EQ(all.backgrounds.size(), 2u);
  EXPECT_EQ(all.backgrounds[1].imageId.utf8(), "bg2.png");

  const auto stopped = Only<SliderDescription>(
      "<s type='slider' id='m.s'><mode/><skins><skin type='tics'>t.png</skin>"
      "<skin type='knob'>k.png</skin><skin type='thumb'>th.png</skin></skins>"
      "<bgimg>bg.png</bgimg></s>");
  // 'knob' is no slider part: reading stops there, so 'thumb' and the backgrounds after the skins
  // are never read.
  EXPECT_TRUE(stopped.partImages[kSliderTics].has_value());
  EXPECT_FALSE(stopped.partImages[kSliderThumb].has_value());
  EXPECT_TRUE(stopped.backgrounds.empty());
  EXPECT_FALSE(stopped.vertical);

  const auto noSkins =
      Only<SliderDescription>("<s type='slider' id='m.s'><mode/><bgimg>bg.png</bgimg></s>");
  // Without skins the backgrounds are not read either.
  EXPECT_TRUE(noSkins.backgrounds.empty());
}

TEST(SkinScript, SliderRangeIsTakenWholeOrNotAtAll) {
  struct Case {
    const char* track;
    bool taken;
    int32_t minimum, maximum, page, value;
  } cases[] = {
      {"", false, 0, 100, 20, 0},                    // no track: the slider's own range
      {"<track/>", true, 0, 10, 1, 0},               // the track's defaults
      {"<track page='20'/>", false, 0, 100, 20, 0},  // 0..10 with page 20
      {"<track min='3' max='3' page='0'/>", false, 0, 100, 20, 0},
      {"<track>11</track>", false, 0, 100, 20, 0},  // value above max
      {"<track min='2'>1</track>", false, 0, 100, 20, 0},
      {"<track max='x' page='y'>z7</track>", true, 0, 10, 1, 0},
      {"<track min='-2147483648' max='2147483647' page='5'>0</track>", true, INT32_MIN, INT32_MAX,
       5, 0},
  };
  // A bare <track/> is taken with 0..10, page 1 and value 0. Each of these is refused as a whole,
  // leaving the slider's 0..100 with page 20: page 20 on 0..10, min equal to max with page 0,
  // value 11 above max 10, and value 1 below min 2. Unreadable numbers keep the track defaults,
  // and the full int32 range with page 5 is taken.
  for (const Case& c : cases) {
    const auto s = Only<SliderDescription>(std::string("<s type='slider' id='m.s'><mode/>") +
                                           c.track + "</s>");
    EXPECT_EQ(s.rangeTaken, c.taken) << c.track;
    EXPECT_EQ(s.minimum, c.minimum) << c.track;
    EXPECT_EQ(s.maximum, c.maximum) << c.track;
    EXPECT_EQ(s.page, c.page) << c.track;
    EXPECT_EQ(s.value, c.value) << c.track;
  }
}

TEST(SkinScript, SpeedometerRangeTakenOnlyWithinLimits) {
  struct Case {
    const char* range;
    bool taken;
  } cases[] = {
      {"<range speedmax='200' minangle='-120' maxangle='120'/>", true},
      {"<range speedmax='0' minangle='-120' maxangle='120'/>", false},
      {"<range minangle='-120' maxangle='120'/>", false},
      {"<range speedmax='1' minangle='-359' maxangle='359'/>", true},
      {"<range speedmax='1' minangle='-360'/>", false},
      {"<range speedmax='1' maxangle='360'/>", false},
  };
  // The range is refused with speedmax 0 or missing, or with an angle of -360 or 360, while
  // -359..359 passes. rangeGiven only records that <range> exists and rangeWritten keeps what was
  // written; range stays zero unless taken.
  for (const Case& c : cases) {
    const auto s = Only<SpeedometerDescription>(
        std::string("<s type='speedometer' id='m.sp' action='both'><mode/>") + c.range + "</s>");
    EXPECT_TRUE(s.rangeGiven);
    EXPECT_EQ(s.rangeTaken, c.taken) << c.range;
    EXPECT_EQ(s.range.speedMax, c.taken ? s.rangeWritten.speedMax : 0) << c.range;
    EXPECT_EQ(s.range.minAngle, c.taken ? s.rangeWritten.minAngle : 0) << c.range;
    EXPECT_EQ(s.action, kGaugeBoth);
  }
  Parsed p = Parse(WithControls("<s type='speedometer' id='m.sp'><mode/><range/></s>"));
  // An empty <range/> reads all zeros, and the finding lists the refused values.
  EXPECT_TRUE(p.Mentions("<range> speedmax 0, minangle 0, maxangle 0 not taken"));
}

TEST(SkinScript, GaugeSkinsAndActions) {
  const auto s = Only<SpeedometerDescription>(
      "<s type='speedometer' id='m.sp' action='needle'><mode/><bgimg>dial.png</bgimg>"
      "<bgimg>second.png</bgimg><skins><skin type='meter'>m.png</skin><skin>none.png</skin>"
      "<skin type='needle'>n1.png</skin><skin type='nonsense'>n2.png</skin></skins>"
      "<text color='255,0,0'>km</text></s>");
  EXPECT_EQ(s.action, kGaugeNeedle);
  EXPECT_EQ(s.background->imageId.utf8(), "dial.png");  // only the first bgimg
  EXPECT_EQ(s.meter->imageId.utf8(), "m.png");
  // A missing type and a word starting with "n" are ignored; "nonsense"
  // leaves the default 2 as well, so the needle stays n1.
  EXPECT_EQ(s.needle->imageId.utf8(), "n1.png");
  EXPECT_EQ(s.text->color, 0xFFFF0000u);
  EXPECT_FALSE(s.rangeGiven);

  struct Case {
    const char* action;
    int32_t compass;
  } actions[] = {{"", 0},
                 {"action='meter'", 1},
                 {"action='needle'", 0},
                 {"action='x'", 0},
                 {"action='mm'", 0}};
  // For the compass only 'meter' selects action 1; 'needle', unknown words and no attribute give
  // 0.
  for (const Case& c : actions) {
    const auto cp = Only<CompassDescription>(std::string("<c type='compass' id='m.c' ") + c.action +
                                             "><mode/><skins><skin type='other'>o.png</skin>"
                                             "</skins></c>");
    EXPECT_EQ(cp.action, c.compass) << c.action;
    // "other" is no keyword and starts with neither "m" nor "n": the needle.
    EXPECT_EQ(cp.needle->imageId.utf8(), "o.png");
    EXPECT_FALSE(cp.meter.has_value());
  }
}

TEST(SkinScript, GSensorLinesAndTimeAxis) {
  const auto g = Only<GSensorDescription>(
      "<g type='gsensor' id='gs.graph'><mode w='600' h='120'>0</mode>"
      "<line color='255,0,0' thick='2'>x</line><line>y</line><line thick='q'>z</line>"
      "<line color='1,2,3'>w</line>"
      "<line color='0,0,255' thick='3' startpos='50' endpos='10' top='5' heigh='7'>time</line>"
      "</g>");
  // Lines are chosen by their text x, y, z or time. thick defaults to 1, and 'q' reads as 0 by the
  // converted reading.
  EXPECT_EQ(g.lines[kGSensorLineX].color, 0xFFFF0000u);
  EXPECT_EQ(g.lines[kGSensorLineX].thickness, 2);
  EXPECT_EQ(g.lines[kGSensorLineY].thickness, 1);
  EXPECT_EQ(g.lines[kGSensorLineZ].thickness, 0);
  // endpos below startpos: colour and thickness kept, the axis not taken.
  EXPECT_EQ(g.lines[kGSensorLineTime].color, 0xFF0000FFu);
  EXPECT_EQ(g.lines[kGSensorLineTime].thickness, 3);
  EXPECT_FALSE(g.timeAxisTaken);
  EXPECT_EQ(g.plotRight, 0);

  struct Case {
    const char* control;
    int32_t left, right, top, height;
  } cases[] = {
      {"<mode w='600' h='120'>0</mode><line>time</line>", 0, 600, 0, 120},
      {"<mode w='600' h='120'>1</mode><line startpos='0'>time</line>", 0, 0, 0, 0},
      {"<mode w='600' h='120'/><line startpos='10' endpos='610' top='20' heigh='100'>time"
       "</line>",
       10, 610, 20, 100},
  };
  // Time-axis defaults follow the mode-0 placement: 600 by 120 when placed in mode 0, and zeros
  // when placed only in mode 1. Explicit startpos, endpos, top and heigh replace them.
  for (const Case& c : cases) {
    const auto t =
        Only<GSensorDescription>(std::string("<g type='gsensor' id='g'>") + c.control + "</g>");
    EXPECT_TRUE(t.timeAxisTaken) << c.control;
    EXPECT_EQ(t.plotLeft, c.left) << c.control;
    EXPECT_EQ(t.plotRight, c.right) << c.control;
    EXPECT_EQ(t.plotTop, c.top) << c.control;
    EXPECT_EQ(t.plotHeight, c.height) << c.control;
  }
  Parsed p =
      Parse(WithControls("<g type='gsensor' id='g'><mode/>"
                         "<line startpos='5' endpos='4'>time</line></g>"));
  EXPECT_TRUE(p.Mentions("time <line> endpos 4 is below startpos 5"));
}

TEST(SkinScript, ListColumnsAndRowStyle) {
  const auto l = Only<ListDescription>(
      "<l type='list' id='m.list'><mode/><bgimg>l.png</bgimg><bgimg>ignored.png</bgimg>"
      "<columns height='22' selcolor='255,255,0' color='1,1,1' format='vcenter' size='12'>"
      "<column index='0' width='100'/><column index='2' width='50'/><column width='7'/>"
      "<column index='2' width='60'/><column index='3' width='-1'/></columns></l>");
  // Only the first bgimg is used.
  EXPECT_EQ(l.background->imageId.utf8(), "l.png");
  EXPECT_TRUE(l.columnsGiven);
  EXPECT_EQ(l.rowHeight, 22);
  EXPECT_EQ(l.fontFace, "DejaVu Sans");
  // Without a font attribute the face comes from the defaults, while size='12' overrides the size.
  EXPECT_EQ(l.fontSize, 12);
  EXPECT_EQ(l.textColor, 0xFF010101u);
  EXPECT_EQ(l.selectedColor, 0xFFFFFF00u);
  EXPECT_EQ(l.format, 0x40u);
  // Widths are keyed by column index. A column without index and one with width -1 are dropped,
  // and the later index 2 (60) replaces the earlier 50.
  EXPECT_EQ(l.columnWidths, (std::map<int32_t, int32_t>{{0, 100}, {2, 60}}));

  const auto negative =
      Only<ListDescription>("<l type='list' id='m.list'><mode/><columns height='-4'/></l>");
  // A negative height is not taken, so the row height stays 10. With <columns> present but no
  // colours both colours are opaque white, whereas without <columns> the text colour is opaque
  // black.
  EXPECT_FALSE(negative.rowHeightTaken);
  EXPECT_EQ(negative.rowHeight, 10);
  EXPECT_EQ(negative.textColor, kOpaqueWhite);
  EXPECT_EQ(negative.selectedColor, kOpaqueWhite);

  const auto bare = Only<ListDescription>("<l type='list' id='m.list'><mode/></l>");
  EXPECT_FALSE(bare.columnsGiven);
  EXPECT_EQ(bare.rowHeight, 10);
  EXPECT_EQ(bare.textColor, 0xFF000000u);
  EXPECT_EQ(bare.fontSize, 9);
}

TEST(SkinScript, TextAndImageControls) {
  const auto withText = Only<TextDescription>(
      "<t type='text' id='m.t'><mode/><bgimg>a.png</bgimg><text>Hi</text><bgimg>b.png</bgimg>"
      "</t>");
  ASSERT_TRUE(withText.text.has_value());
  EXPECT_EQ(withText.text->text, "Hi");
  // Backgrounds before and after the <text> element are read alike.
  EXPECT_EQ(withText.backgrounds.size(), 2u);
  // Without a "text" element nothing else is read.
  const auto noText =
      Only<TextDescription>("<t type='text' id='m.t'><mode/><bgimg>a.png</bgimg></t>");
  EXPECT_FALSE(noText.text.has_value());
  EXPECT_TRUE(noText.backgrounds.empty());

  const auto image = Only<ImageDescription>(
      "<i type='image' id='m.i'><mode/><image w='5'/><image>second.png</image></i>");
  ASSERT_TRUE(image.picture.has_value());
  EXPECT_TRUE(image.picture->imageId.empty());  // an element without text: no image
  EXPECT_EQ(image.picture->dest.w, 5);
  EXPECT_FALSE(Only<ImageDescription>("<i type='image' id='m.i'><mode/></i>").picture);
}

}  // namespace
}  // namespace vantor
