// Broken, hostile and truncated scripts: the parser must stay within its
// input, finish quickly and never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "skin/SkinScriptParser.h"
#include "skin/Utf.h"
#include "skin/XmlShapeGuard.h"

namespace vantor {
namespace {

// Five controls of different types, plus a comment holding a control tag and a CDATA section;
// neither of the last two may yield a control.
const char kFullScript[] =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<skin><property><title>Main</title><geometry x='-1' y='-1' w='640' h='480'/>"
    "<bgimgs><bgimg mode='0' color='0,0,0'><image geobase='center'>main/bg.png</image></bgimg>"
    "</bgimgs></property><controls>"
    "<c type='button' id='main.button.play' mode='check'><mode geobase='left,top' x='1'>0</mode>"
    "<text>Play</text><skins><skin type='normal' tpcolor='255,0,255'>p.png</skin></skins></c>"
    "<c type='slider' id='main.slider.time'><mode w='100' h='10'>0</mode><track max='60'>0"
    "</track><skins><skin type='thumb' w='8'>t.png</skin></skins><bgimg>s.png</bgimg></c>"
    "<c type='list' id='main.list'><mode>0</mode><columns height='18'><column index='0' "
    "width='90'/></columns></c>"
    "<c type='gsensor' id='gsensor.graph'><mode w='600' h='100'>0</mode><line>time</line></c>"
    "<c type='speedometer' id='main.speedometer'><mode/><range speedmax='200'/></c>"
    "<!-- a comment with <c type='button'> inside --><![CDATA[ <x> ]]>"
    "</controls></skin>";

// Parses from an exact-size heap copy, so that reading one byte past the
// script is caught by the sanitizers.
bool ParseExact(std::string_view text, DialogDescription& out) {
  // An empty script still allocates one byte, but the view passed on has size 0.
  std::unique_ptr<char[]> copy(new char[text.size() ? text.size() : 1]);
  std::copy(text.begin(), text.end(), copy.get());
  std::vector<std::string> problems;
  return ParseDialogScript(std::string_view(copy.get(), text.size()), ScriptDefaults{}, out,
                           &problems);
}

// The deepest element nesting and the largest attribute count of the tree
// the XML reader actually built.
void TreeShape(const TiXmlNode* node, size_t depth, XmlShape& shape) {
  // Walks element children only; text, comments and declarations are skipped.
  for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
    size_t attributes = 0;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
      ++attributes;
    shape.maxAttributes = std::max(shape.maxAttributes, attributes);
    // An element counts as open once it has children or an end tag; the
    // guard counts it when its start tag ends in ">".
    if (e->FirstChild())
      shape.maxDepth = std::max(shape.maxDepth, depth + 1);
    TreeShape(e, depth + 1, shape);
  }
}

XmlShape BuiltShape(const std::string& text) {
  TiXmlDocument doc;
  doc.Parse(text.c_str());
  XmlShape shape;
  TreeShape(&doc, 0, shape);
  return shape;
}

// Only a bare '<', an unfinished start tag and a repeated attribute must fail. Everything else
// must parse: unclosed elements, a wrong end tag, bad UTF-8, bad entities, a BOM, bytes after a
// NUL, a foreign encoding declaration and an unterminated comment.
TEST(SkinScriptRobustness, MalformedScripts) {
  struct Case {
    std::string script;
    bool ok;
  } cases[] = {
      {"<", false},
      {"<skin", false},
      {"<skin><property/><controls>", true},  // unclosed: the tree read so far is used
      {"<skin><property/><controls><c type='button' id='a'><mode>0", true},
      {"<skin><property/><controls><c type=\"button\" id=\"a\"><mode>0</mode></d></controls>",
       true},
      {"<skin><property a='1' a='2'/><controls/></skin>", false},
      {"\xEF\xBB\xBF<skin><property/><controls/></skin>", true},
      {"<skin><property><title>\xFF\xFE\xC3</title></property><controls/></skin>", true},
      {"<skin><property/><controls/></skin>\xF0", true},
      {"<skin><property/><controls/>\xEF", true},
      {std::string("<skin><property/><controls/>\0</skin>", 37), true},
      {"<skin><property/><controls><c type='text' id='t'><mode>0</mode><text>&#x;&#xD800;&#0;"
       "&amp;&bogus;</text></c></controls></skin>",
       true},
      {"<skin><property/><controls><c type='button' id='b'><mode>0</mode><skins>"
       "<skin type='normal' sx='99999999999999999999' color='1,2,3,4,5,6,7'>&lt;</skin>"
       "</skins></c></controls></skin>",
       true},
      {"<?xml encoding='ISO-8859-1'?><skin><property><title>caf\xE9</title></property>"
       "<controls/></skin>",
       true},
      {"<!DOCTYPE skin><skin><property/><controls/></skin>", true},
      {"<skin><property/><controls><c type='button' id='b'><mode>0</mode><skins><skin type="
       "'normal'><!-- unterminated",
       true},
  };
  // The length-37 case keeps the bytes after its embedded NUL, so the parser is handed text beyond
  // it.
  for (const Case& c : cases) {
    DialogDescription dialog;
    EXPECT_EQ(ParseExact(c.script, dialog), c.ok) << c.script;
  }
}

TEST(SkinScriptRobustness, EveryPrefixOfARealScript) {
  const std::string full = kFullScript;
  DialogDescription complete;
  ASSERT_TRUE(ParseExact(full, complete));
  ASSERT_EQ(complete.controls.size(), 5u);
  // n runs up to and including the full length. Each prefix only has to parse without crashing and
  // never report more than the five controls of the whole script.
  for (size_t n = 0; n <= full.size(); ++n) {
    DialogDescription dialog;
    ParseExact(std::string_view(full).substr(0, n), dialog);
    EXPECT_LE(dialog.controls.size(), complete.controls.size()) << n;
  }
}

TEST(SkinScriptRobustness, RandomBytesAndMutations) {
  // A fixed seed makes every run apply the same edits, so a failing text can be reproduced.
  std::mt19937 random(20261212);
  const std::string full = kFullScript;
  for (int round = 0; round < 3000; ++round) {
    std::string text = full;
    // Each round applies 1 to 8 edits: overwrite a byte with any value, erase up to 16 bytes
    // (erase stops at the end), or insert a syntax character.
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits; ++i) {
      const size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = static_cast<char>(random());
          break;
        case 1:
          text.erase(at, 1 + random() % 16);
          break;
        default:
          // The literal has 10 characters, so index 10 picks its terminating NUL and NUL bytes get
          // inserted too.
          text.insert(at, 1, "<>/='\"&!-["[random() % 11]);
      }
      // Refill an emptied text so the next random() % text.size() never divides by zero.
      if (text.empty())
        text = "<";
    }
    DialogDescription dialog;
    ParseExact(text, dialog);
    // The guard never sees less than the reader builds.
    const std::string terminated = SanitizeUtf8(text.substr(0, text.find('\0')));
    const XmlShape measured = MeasureXmlShape(terminated.c_str());
    const XmlShape built = BuiltShape(terminated);
    EXPECT_GE(measured.maxDepth, built.maxDepth) << text;
    EXPECT_GE(measured.maxAttributes, built.maxAttributes) << text;
  }
  for (int round = 0; round < 500; ++round) {
    // Second phase: 0 to 199 bytes drawn from a 12-entry table that, by the same count, includes
    // the NUL. Only the absence of crashes and over-reads is checked.
    std::string text(random() % 200, '\0');
    for (char& c : text)
      c = "<>/='\"ab \xC3\xEF"[random() % 12];
    DialogDescription dialog;
    ParseExact(text, dialog);
  }
}

// 200000 nested elements, and one element with 60000 attributes; each must be refused in under two
// seconds.
TEST(SkinScriptRobustness, HostileShapesAreRefusedQuickly) {
  std::string deep = "<skin><property/><controls>";
  for (int i = 0; i < 200000; ++i)
    deep += "<a>";
  std::string flood = "<skin><property/><controls><c type='button' id='b'";
  for (int i = 0; i < 60000; ++i)
    flood += " a" + std::to_string(i) + "=''";
  flood += "><mode/></c></controls></skin>";
  for (const std::string* text : {&deep, &flood}) {
    const auto start = std::chrono::steady_clock::now();
    DialogDescription dialog;
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseDialogScript(*text, ScriptDefaults{}, dialog, &problems));
    ASSERT_FALSE(problems.empty());
    // The refusal must be the last finding recorded.
    EXPECT_NE(problems.back().find("the script is refused"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
}

// Compares the guard's counts with fixed numbers and with the tree TinyXML builds. Depth counts an
// element once its start tag ends in '>'. The guard must stop where the reader stops, as after a
// wrong end tag or text before the root.
TEST(XmlShapeGuard, MeasuresWhatTheXmlReaderWouldBuild) {
  struct Case {
    const char* text;
    size_t depth;
    size_t attributes;
  } cases[] = {
      {"<a><b><c/></b></a>", 2, 0},
      {"<a x='1' y=\"2\" z=3><b/></a>", 1, 3},
      {"<a><!-- <b><c><d> --></a>", 1, 0},
      {"<a><![CDATA[<b><c>]]></a>", 1, 0},
      {"<a x='<b><c>'/>", 0, 1},
      {"<a x='/>'><b>", 2, 1},  // the quoted "/>" does not close a
      {"<a></b><c><d>", 1, 0},  // a wrong end tag stops the reader
      {"text<a><b>", 0, 0},     // text before the root ends the document
      {"<?xml version='1.0'?><a><b>", 2, 0},
      {"<!DOCTYPE a><a>", 1, 0},
      {"<!DOCTYPE a [<!ENTITY x 'y'>]><a>", 0, 0},  // "]>" is text: the document ends
      {"<a x=\"1\" y='2' x/><b><c>", 0, 2},         // an attribute without value stops it
      {"<a><b></b><b><c></c></b></a>", 3, 0},
      {"\xEF\xBB\xBF <a>", 1, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const XmlShape shape = MeasureXmlShape(c.text);
    EXPECT_GE(shape.maxDepth, BuiltShape(c.text).maxDepth) << c.text;
    EXPECT_EQ(shape.maxDepth, c.depth) << c.text;
    EXPECT_EQ(shape.maxAttributes, c.attributes) << c.text;
  }
}

}  // namespace
}  // namespace vantor
