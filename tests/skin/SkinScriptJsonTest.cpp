/*
 * Parses one dialog script with a titled property, a coloured background and two controls, and
 * compares ToJson's dump of the resulting DialogDescription with a literal tree. The expected tree
 * spells out every stored field, defaults included. A field added to the description, or a changed
 * default, therefore shows up here as a JSON difference, printed indented on failure.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "skin/SkinScriptJson.h"
#include "skin/SkinScriptParser.h"

namespace vantor {
namespace {

TEST(SkinScriptJson, DumpsEveryStoredValueWithDefaults) {
  const char script[] =
      "<skin><property><title>About</title><geometry x='-1' y='-1' w='320' h='200'/>"
      "<bgimgs><bgimg mode='0' color='128,16,32,48'><image geobase='center' w='50'>About/BG.png"
      "</image></bgimg></bgimgs></property><controls>"
      "<c type='Button' id='about.button.ok'><mode geobase='right,bottom' x='80' y='30' w='70' "
      "h='24'>0</mode><skins><skin type='normal' tpcolor='255,0,255' drawmode='pattern'>ok.png"
      "</skin></skins></c>"
      "<c type='web' id='about.web'><mode>1</mode></c>"
      "</controls></skin>";
  DialogDescription dialog;
  ScriptDefaults defaults;
  defaults.fontFace = "Sans";
  defaults.fontSize = 10;
  ASSERT_TRUE(ParseDialogScript(script, defaults, dialog));

  // Defaults of an image read from a skin: white tint, 65536 for each unset extent and geobase
  // 0x11. tpcolor '255,0,255' sets transparent with 0xFFFF00FF, and 'pattern' gives drawMode 1.
  const nlohmann::json image = {{"imageId", "ok.png"},
                                {"tint", 0xFFFFFFFFu},
                                {"transparent", true},
                                {"transparentColor", 0xFFFF00FFu},
                                {"drawMode", 1},
                                {"x", 0},
                                {"y", 0},
                                {"w", 65536},
                                {"h", 65536},
                                {"sx", 0},
                                {"sy", 0},
                                {"sw", 65536},
                                {"sh", 65536},
                                {"geobase", 0x11}};
  // Every button state has a key, and states without a skin dump as null.
  nlohmann::json skins = {{"normal", image},     {"checked", nullptr}, {"pushed", nullptr},
                          {"disabled", nullptr}, {"hover", nullptr},   {"pushed2", nullptr},
                          {"hover2", nullptr}};
  // The background's 'About/BG.png' is stored lower-cased with a backslash, while the skin's
  // 'ok.png' stays as written. Colour '128,16,32,48' is ARGB 0x80102030, which becomes 0x00302010
  // in Windows form. The web control has no details, and its mode 1 placement has a zero rect and
  // geobase.
  const nlohmann::json expected = {
      {"title", "About"},
      {"geometrySet", true},
      {"x", -1},
      {"y", -1},
      {"w", 320},
      {"h", 200},
      {"backgrounds",
       {{{"mode", 0},
         {"colorSet", true},
         {"color", 0x80102030u},
         {"windowsColor", 0x00302010u},
         {"images",
          {{{"imageId", "about\\bg.png"},
            {"tint", 0xFFFFFFFFu},
            {"transparent", false},
            {"transparentColor", 0},
            {"drawMode", 0},
            {"x", 0},
            {"y", 0},
            {"w", 50},
            {"h", 65536},
            {"sx", 0},
            {"sy", 0},
            {"sw", 65536},
            {"sh", 65536},
            {"geobase", 0x12}}}}}}},
      {"controls",
       {{{"type", "Button"},
         {"typeLower", "button"},
         {"kind", 2},
         {"id", "about.button.ok"},
         {"idHash", SkinId::FromUtf8("about.button.ok").hash()},
         {"placements",
          {{{"mode", 0}, {"geobase", 0x44}, {"x", 80}, {"y", 30}, {"w", 70}, {"h", 24}}}},
         {"button", {{"buttonKind", 0}, {"text", nullptr}, {"skins", skins}}}},
        {{"type", "web"},
         {"typeLower", "web"},
         {"kind", 7},
         {"id", "about.web"},
         {"idHash", SkinId::FromUtf8("about.web").hash()},
         {"placements",
          {{{"mode", 1}, {"geobase", 0}, {"x", 0}, {"y", 0}, {"w", 0}, {"h", 0}}}}}}}};
  const nlohmann::json dumped = ToJson(dialog);
  EXPECT_EQ(dumped, expected) << dumped.dump(2);
}

}  // namespace
}  // namespace vantor
