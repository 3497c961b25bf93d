/*
 * Tests AppConfig::LoadConfiguration against a resource pack built in memory. PackWriter packs an
 * Application.xml document together with script and image entries, ResourcePack loads them, and a
 * module directory resolves relative paths. Edited derives variant documents from kDocument by
 * text replacement, Load runs the pack-and-load sequence, and HasProblem searches the config's
 * problem list. The cases cover required elements, first-wins and last-wins rules for duplicates,
 * path normalization, message defaults and overrides, and encoding.
 */
#include "skin/AppConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "skin/PackWriter.h"
#include "skin/ResourcePack.h"

namespace vantor {
namespace {

// A complete document; tests replace parts of it.
constexpr char kDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <essential>
    <brand>Vantor</brand>
    <models><model>KTDV-000</model><model></model><model>KTDV-001</model></models>
    <font size="9">DejaVu Sans</font>
    <extension>avi|AVI, mp4
mov</extension>
    <site>http://example.test/</site>
    <updatesite>http://example.test/update</updatesite>
    <path>
      <script>skin</script>
      <image>..\skin\img</image>
      <map>..\web\map.html</map>
      <config>DASHCAM.CFG</config>
      <time>TIME.TXT</time>
    </path>
    <sdcard>
      <dir id="normal">NORMAL</dir>
      <dir id="event">EVENT_OLD</dir>
      <dir id="event">EVENT</dir>
      <dir id="Event">WRONG</dir>
      <dir>NOID</dir>
      <dir id="manual"></dir>
    </sdcard>
    <localfileplay use="1" combotop="0">Local folder</localfileplay>
  </essential>
  <scripts>
    <script target="MAIN">main.xml</script>
    <script target="MAIN">other.xml</script>
    <script name="x" target="ABOUT">about.xml</script>
    <script>about.xml</script>
    <script target="NOTIFY">missing.xml</script>
    <script target="SETTING">other.xml</script>
  </scripts>
  <messages>
    <message id="question-want-quit"><title>Quit</title></message>
    <message id="error-copy-file"><title>Copy</title><comment>First comment</comment></message>
    <message id="error-copy-file"><title>Copy again</title></message>
    <message id="error-unknown-to-program"><title>T</title><comment>C</comment></message>
    <message><title>no id</title></message>
    <message id=""><title>empty id</title></message>
  </messages>
</application>
)";

using Edit = std::pair<std::string, std::string>;  // replace the first `first` by `second`

// Applies the edits in order, each to the first occurrence only, so later edits see earlier
// results. A missing pattern fails the test, but the remaining edits still run.
std::string Edited(std::vector<Edit> edits) {
  std::string doc = kDocument;
  for (const auto& [from, to] : edits) {
    const size_t at = doc.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
      doc.replace(at, from.size(), to);
  }
  return doc;
}

struct Loaded {
  ResourcePack pack;
  AppConfig config;
  bool ok = false;
};

// Packs the document with two script entries and loads it with the module
// directory "/app/bin".
void Load(Loaded& out, const std::string& doc, const std::string& moduleDir = "/app/bin") {
  PackWriter writer;
  // An empty doc leaves Application.xml out of the pack, which is how the missing-entry problem is
  // tested.
  if (!doc.empty())
    writer.AddText("Application.xml", doc);
  writer.AddText("main.xml", std::string_view("<dialog>main</dialog>"));
  writer.AddText("other.xml", std::string_view("<dialog>other</dialog>"));
  writer.AddText("about.xml", std::string_view("<dialog>about</dialog>"));
  const uint8_t png[] = {0x89, 0x50, 0x4e, 0x47};
  writer.AddImage("main\\bg.png", png);
  std::vector<uint8_t> bytes;
  std::string error;
  // A failed ASSERT returns only from Load, leaving ok false for the caller.
  ASSERT_TRUE(writer.Build(bytes, error)) << error;
  ASSERT_TRUE(out.pack.LoadMemory(bytes)) << out.pack.error();
  // The module directory is set before loading, since relative path elements are resolved during
  // LoadConfiguration.
  out.config.SetModuleDirectory(moduleDir);
  out.ok = out.config.LoadConfiguration(out.pack);
}

bool HasProblem(const AppConfig& config, std::string_view part) {
  for (const std::string& p : config.problems())
    if (p.find(part) != std::string::npos)
      return true;
  return false;
}

SkinId Id(const char* s) {
  return SkinId::FromUtf8(s);
}

TEST(AppConfig, LoadsEveryField) {
  Loaded l;
  Load(l, kDocument);
  ASSERT_TRUE(l.ok);
  const AppConfig& c = l.config;
  EXPECT_EQ(c.brand(), "Vantor");
  EXPECT_EQ(c.modelNames(),
            (std::vector<std::string>{"KTDV-000", "KTDV-001"}));  // empty model skipped
  EXPECT_EQ(c.GetModelName(1), "KTDV-001");
  EXPECT_EQ(c.fontFace(), "DejaVu Sans");
  EXPECT_EQ(c.fontSize(), 9);
  EXPECT_EQ(c.siteAddress(), "http://example.test/");
  EXPECT_EQ(c.updateSiteAddress(), "http://example.test/update");
  // Version and build date do not appear in the document, so they come from AppConfig itself.
  EXPECT_EQ(c.versionText(), "1.1.0");
  EXPECT_EQ(c.buildDateText(), "Dec 18 2013");

  // Paths join the module directory and normalize; card file names stay.
  EXPECT_EQ(c.scriptPath(), "/app/bin/skin");
  // "..\skin\img" against /app/bin: backslashes become slashes and ".." drops "bin". The script
  // path has no ".." and stays under bin.
  EXPECT_EQ(c.imagePath(), "/app/skin/img");
  EXPECT_EQ(c.mapPath(), "/app/web/map.html");
  EXPECT_EQ(c.settingsFileName(), "DASHCAM.CFG");
  EXPECT_EQ(c.timeFileName(), "TIME.TXT");

  // Extensions split at "|", ",", space and line breaks, kept case-sensitive.
  EXPECT_EQ(c.recordingExtensions(), (std::vector<std::string>{"avi", "AVI", "mp4", "mov"}));
  // Lookups are exact matches, so different case, an empty string, a prefix or a trailing space
  // all miss.
  struct {
    const char* ext;
    bool expected;
  } extensions[] = {{"mp4", true}, {"AVI", true}, {"Avi", false},
                    {"", false},   {"mp", false}, {"mov ", false}};
  for (const auto& e : extensions)
    EXPECT_EQ(c.IsRecordingExtension(e.ext), e.expected) << e.ext;

  // The second "event" wins; "Event", a missing id and a nameless dir are ignored.
  EXPECT_EQ(c.GetCardDirectory(kCategoryNormal), "NORMAL");
  EXPECT_EQ(c.GetCardDirectory(kCategoryEvent), "EVENT");
  EXPECT_EQ(c.GetCardDirectory(kCategoryManual), "");
  EXPECT_EQ(c.GetCardDirectory(kCategoryMotion), "");
  // Only normal and event are stored. The empty manual dir is not kept, so its lookup returns ""
  // like the unlisted motion category.
  EXPECT_EQ(c.cardDirectories().size(), 2u);
  EXPECT_TRUE(HasProblem(c, "unknown id \"Event\""));

  EXPECT_EQ(c.localPlayLabel(), "Local folder");
  EXPECT_TRUE(c.localPlayEnabled());
  EXPECT_FALSE(c.localPlayComboTop());
}

TEST(AppConfig, ScriptsFirstTargetWinsAndBadElementsAreSkipped) {
  Loaded l;
  Load(l, kDocument);
  ASSERT_TRUE(l.ok);
  const AppConfig& c = l.config;
  // The first MAIN entry is kept and the later one is reported. SETTING may still use other.xml,
  // so one pack entry can serve several targets.
  EXPECT_STREQ(c.FindScript(Id("MAIN")), "<dialog>main</dialog>");
  EXPECT_EQ(c.scripts().at(Id("MAIN")).entryName, "main.xml");
  EXPECT_STREQ(c.FindScript(Id("SETTING")), "<dialog>other</dialog>");
  EXPECT_EQ(c.FindScript(Id("ABOUT")), nullptr);   // "target" is not the first attribute
  EXPECT_EQ(c.FindScript(Id("NOTIFY")), nullptr);  // entry missing from the pack
  EXPECT_EQ(c.FindScript(Id("main")), nullptr);
  EXPECT_EQ(c.scripts().size(), 2u);
  EXPECT_TRUE(HasProblem(c, "target \"MAIN\" is already given"));
  EXPECT_TRUE(HasProblem(c, "#3 is skipped: its first attribute is \"name\", not \"target\""));
  // Problems give the source line and the element's 1-based position among its "script" siblings.
  EXPECT_TRUE(
      HasProblem(c, "line 32: scripts: \"script\" #4 is skipped: it has no \"target\" attribute"));
  EXPECT_TRUE(HasProblem(c, "no text entry \"missing.xml\""));
}

TEST(AppConfig, EmptyScriptsLoadWithoutAnyScript) {
  Loaded l;
  const std::string doc = kDocument;
  // The added 10 is the length of "</scripts>", so the whole element is replaced by an empty one.
  const size_t from = doc.find("<scripts>"), to = doc.find("</scripts>") + 10;
  Load(l, doc.substr(0, from) + "<scripts/>" + doc.substr(to));
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l.config.scripts().empty());
  EXPECT_EQ(l.config.FindScript(Id("MAIN")), nullptr);
}

TEST(AppConfig, RequiredElementsFailTheLoad) {
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    const char* problem;
  } cases[] = {
      {"no essential",
       {{"<essential>", "<essentials>"}, {"</essential>", "</essentials>"}},
       "no \"essential\""},
      {"no scripts",
       {{"<scripts>", "<script_list>"}, {"</scripts>", "</script_list>"}},
       "no \"scripts\""},
      {"no brand text", {{"<brand>Vantor</brand>", "<brand/>"}}, "\"brand\""},
      {"no model with text",
       {{"<model>KTDV-000</model><model></model><model>KTDV-001</model>", "<model/>"}},
       "no \"model\""},
      {"no models",
       {{"<models>", "<modelz>"}, {"</models>", "</modelz>"}},
       "\"models\" is missing"},
      // A usable face does not save a font without a size.
      {"font without size", {{"<font size=\"9\">", "<font>"}}, "\"size\" is missing"},
      {"negative size", {{"size=\"9\"", "size=\"-1\""}}, "\"-1\""},
      {"size not a number", {{"size=\"9\"", "size=\"big\""}}, "\"big\""},
      {"font without text",
       {{"<font size=\"9\">DejaVu Sans</font>", "<font size=\"9\"/>"}},
       "no text"},
      {"no extension",
       {{"<extension>", "<ext>"}, {"</extension>", "</ext>"}},
       "\"extension\" is missing"},
      {"no path", {{"<path>", "<paths>"}, {"</path>", "</paths>"}}, "\"path\" is missing"},
      {"map without text", {{"<map>..\\web\\map.html</map>", "<map/>"}}, "\"map\""},
      {"no script path", {{"<script>skin</script>", ""}}, "\"script\""},
      {"empty config name", {{"<config>DASHCAM.CFG</config>", "<config></config>"}}, "\"config\""},
      {"no time name", {{"<time>TIME.TXT</time>", ""}}, "\"time\""},
      {"no sdcard", {{"<sdcard>", "<card>"}, {"</sdcard>", "</card>"}}, "\"sdcard\""},
  };
  // Each case removes or spoils one required part. The load must fail, and some problem must name
  // that part.
  for (const Case& c : cases) {
    Loaded l;
    Load(l, Edited(c.edits));
    EXPECT_FALSE(l.ok) << c.name;
    EXPECT_TRUE(HasProblem(l.config, c.problem))
        << c.name << ": " << testing::PrintToString(l.config.problems());
  }
}

TEST(AppConfig, DocumentProblemsBeforeTheSettings) {
  Loaded noEntry;
  Load(noEntry, "");
  EXPECT_FALSE(noEntry.ok);
  EXPECT_TRUE(HasProblem(noEntry.config, "no text entry \"Application.xml\""));
  EXPECT_EQ(noEntry.config.FindMessage(Id("error-copy-file")), nullptr);

  Loaded noRoot;
  // Text that is not XML produces the "no root element" problem.
  Load(noRoot, "not xml at all");
  EXPECT_FALSE(noRoot.ok);
  EXPECT_TRUE(HasProblem(noRoot.config, "no root element"));

  // Broken XML after "essential" and "scripts" is walked as it parsed.
  Loaded truncated;
  const std::string doc = kDocument;
  // The added 10 keeps "<messages>" open with no close, so the document breaks after the scripts,
  // yet the load succeeds.
  Load(truncated, doc.substr(0, doc.find("<messages>") + 10));
  EXPECT_TRUE(truncated.ok);
  EXPECT_STREQ(truncated.config.FindScript(Id("MAIN")), "<dialog>main</dialog>");

  // A failed setting keeps what was read before it and the registered ids.
  Loaded failed;
  // Dropping "config" fails the load after brand was read. The message ids are still registered,
  // but no scripts are kept.
  Load(failed, Edited({{"<config>DASHCAM.CFG</config>", ""}}));
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.config.brand(), "Vantor");
  EXPECT_NE(failed.config.FindMessage(Id("error-copy-file")), nullptr);
  EXPECT_TRUE(failed.config.scripts().empty());
}

TEST(AppConfig, ModuleDirectoryJoinsRelativePaths) {
  struct Case {
    const char* moduleDir;
    const char* map;
    const char* expected;  // "" when the load fails
  } cases[] = {
      {"/app/bin", "..\\web\\map.html", "/app/web/map.html"},
      {"/app/bin", "web/./map.html", "/app/bin/web/map.html"},
      {"/", "web/map.html", "/web/map.html"},
      {"", "web\\map.html", "web/map.html"},
      {"", "..", ""},
  };
  // ".." leaves bin, "./" vanishes, "/" plus a relative path stays under root, and an empty module
  // dir leaves the path relative with slashes. A bare ".." with no module dir normalizes to empty
  // and fails the load.
  for (const Case& c : cases) {
    Loaded l;
    Load(l, Edited({{"..\\web\\map.html", c.map}}), c.moduleDir);
    EXPECT_EQ(l.ok, *c.expected != '\0') << c.moduleDir << " + " << c.map;
    if (l.ok)
      EXPECT_EQ(l.config.mapPath(), c.expected);
    else
      EXPECT_TRUE(HasProblem(l.config, "normalizes to an empty path"));
  }
}

TEST(AppConfig, LocalFolderEntry) {
  struct Case {
    const char* element;
    const char* label;
    bool enabled;
    bool top;
  } cases[] = {
      {"", "", false, true},  // absent: the defaults
      {"<localfileplay use=\"1\" combotop=\"1\">Folder</localfileplay>", "Folder", true, true},
      {"<localfileplay use=\"yes\">Folder</localfileplay>", "Folder", false,
       true},                                                           // no leading number reads 0
      {"<localfileplay use=\"2\" combotop=\"0\"/>", "", false, false},  // no text disables it
  };
  // Each case replaces the whole element. An empty string removes it, which gives an empty label,
  // disabled and combotop true.
  for (const Case& c : cases) {
    Loaded l;
    Load(l, Edited({{"<localfileplay use=\"1\" combotop=\"0\">Local folder</localfileplay>",
                     c.element}}));
    ASSERT_TRUE(l.ok) << c.element;
    EXPECT_EQ(l.config.localPlayLabel(), c.label) << c.element;
    EXPECT_EQ(l.config.localPlayEnabled(), c.enabled) << c.element;
    EXPECT_EQ(l.config.localPlayComboTop(), c.top) << c.element;
  }
}

TEST(MessageCatalogue, OverridesAndDefaults) {
  Loaded l;
  Load(l, kDocument);
  ASSERT_TRUE(l.ok);
  const AppConfig& c = l.config;
  // Title without comment: stored, with the comment still empty (so not shown).
  const MessageEntry* quit = c.FindMessage(Id("question-want-quit"));
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->title, "Quit");
  EXPECT_EQ(quit->comment, "");
  // A later message overrides only the texts it gives.
  const MessageEntry* copy = c.FindMessage(Id("error-copy-file"));
  ASSERT_NE(copy, nullptr);
  // The title comes from the later element and the comment from the first, since the later one
  // gives no comment.
  EXPECT_EQ(copy->title, "Copy again");
  EXPECT_EQ(copy->comment, "First comment");
  // Unknown ids are stored; missing or empty ids are skipped.
  EXPECT_NE(c.FindMessage(Id("error-unknown-to-program")), nullptr);
  EXPECT_EQ(c.FindMessage(Id("")), nullptr);
  // The count covers the registered program ids as well as the unknown id kept from the document.
  EXPECT_EQ(c.messages().size(), 11u);
  EXPECT_TRUE(HasProblem(c, "\"message\" #5 is skipped"));
  EXPECT_TRUE(HasProblem(c, "\"message\" #6 is skipped"));
}

TEST(MessageCatalogue, WithoutMessagesEveryProgramIdIsRegisteredEmpty) {
  Loaded l;
  const std::string doc = kDocument;
  // The added 11 is the length of "</messages>", so the whole section is removed.
  const size_t from = doc.find("<messages>"), to = doc.find("</messages>") + 11;
  Load(l, doc.substr(0, from) + doc.substr(to));
  ASSERT_TRUE(l.ok);
  // Every program id is present with empty texts, while ids only the removed section gave are
  // absent.
  EXPECT_EQ(l.config.messages().size(), std::size(kProgramMessageIds));
  for (std::string_view id : kProgramMessageIds) {
    const MessageEntry* m = l.config.FindMessage(SkinId::FromUtf8(id));
    ASSERT_NE(m, nullptr) << id;
    EXPECT_TRUE(m->title.empty() && m->comment.empty()) << id;
  }
  EXPECT_EQ(l.config.FindMessage(Id("error-unknown-to-program")), nullptr);
}

TEST(AppConfig, DetectsEncodingAndKeepsValidUtf8) {
  // A byte-order mark without a declaration reads as UTF-8.
  Loaded bom;
  // The XML declaration is removed, and the byte-order mark goes before the rest of the document.
  Load(bom, "\xef\xbb\xbf" + Edited({{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""},
                                     {"<brand>Vantor</brand>", "<brand>Caf\xc3\xa9</brand>"}}));
  ASSERT_TRUE(bom.ok);
  EXPECT_EQ(bom.config.brand(), "Caf\xc3\xa9");
  // A Latin-1 document keeps its raw bytes through the parser; text is read
  // as UTF-8, so the stray byte becomes U+FFFD and what is kept stays valid.
  Loaded latin;
  Load(latin,
       Edited({{"UTF-8", "ISO-8859-1"}, {"<brand>Vantor</brand>", "<brand>Caf\xe9</brand>"}}));
  // The invalid byte does not fail the load; it only changes the stored text.
  ASSERT_TRUE(latin.ok);
  EXPECT_EQ(latin.config.brand(), "Caf\xef\xbf\xbd");
}

}  // namespace
}  // namespace vantor
