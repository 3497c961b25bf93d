// Runs the built vantor-pack on packs made here with PackWriter and on the
// default skin of the repository.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "skin/PackWriter.h"
#include "tests/device/TestFiles.h"
#include "tests/tools/ToolRun.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ReadText;
using testing::RunTool;
using testing::TempDir;
using testing::ToolRun;
using testing::WriteBytes;

// Runs vantor-pack with arguments that need no shell quoting.
ToolRun RunPack(const TempDir& dir, const std::string& args) {
  return RunTool(dir, "vantor-pack", args);
}

// True only when a single problem line holds both words; two lines each holding one of them do not
// count.
bool AnyContains(const nlohmann::json& problems, const std::string& a, const std::string& b) {
  for (const auto& p : problems) {
    const std::string text = p.get<std::string>();
    if (text.find(a) != std::string::npos && text.find(b) != std::string::npos)
      return true;
  }
  return false;
}

// A real PNG from the default skin, so image entries decode when the pack is checked.
std::vector<uint8_t> SkinPng() {
  return ReadBytes(VANTOR_SOURCE_DIR "/skins/default/common/btn_normal.png");
}

// One button in layout mode 0 whose normal image is img\ok.png, written with a backslash as the
// pack stores names, and a combobox that the tests expect to make no control.
constexpr char kScript[] = R"(<skin><property><title>T</title>
  <geometry x="0" y="0" w="200" h="100"/></property>
  <controls>
    <c type="button" id="x.button.ok"><mode x="10" y="10" w="40" h="20">0</mode>
      <skins><skin type="normal">img\ok.png</skin></skins></c>
    <c type="combobox" id="x.combo"><mode>0</mode></c>
  </controls></skin>)";

// A small configuration that loads; `messages` goes inside "messages".
std::string Config(const std::string& messages) {
  std::string xml = R"(<application><essential><brand>B</brand>
    <models><model>M-1</model></models><font size="9">DejaVu Sans</font>
    <extension>mp4</extension>
    <path><script>s</script><image>i</image><map>web/map.html</map>
      <config>DASHCAM.CFG</config><time>TIME.TXT</time></path>
    <sdcard><dir id="normal">NORMAL</dir></sdcard></essential><scripts>)";
  // All seven windows point at x.xml, so one script serves every target.
  for (const char* target :
       {"MAIN", "NOTIFY", "ABOUT", "GSENSOR", "SELDRIVE", "SELMODEL", "SETTING"})
    xml += std::string("<script target=\"") + target + "\">x.xml</script>";
  return xml + "</scripts><messages>" + messages + "</messages></application>";
}

// Holds the three entries a pack needs here: the configuration, the script and the image the
// script names.
PackWriter SmallPack(const std::string& messages = "") {
  PackWriter w;
  w.AddText("Application.xml", Config(messages));
  w.AddText("x.xml", std::string_view(kScript));
  w.AddImage("img\\ok.png", SkinPng());
  return w;
}

// The small pack with `target`'s script replaced by `script` (entry "m.xml").
PackWriter PackWithScript(const std::string& target, const std::string& script) {
  PackWriter w;
  std::string config = Config("");
  const std::string from = "<script target=\"" + target + "\">x.xml";
  // target must be one of the seven in Config, or find returns npos.
  config.replace(config.find(from), from.size(), "<script target=\"" + target + "\">m.xml");
  w.AddText("Application.xml", config);
  w.AddText("m.xml", script);
  w.AddText("x.xml", std::string_view(kScript));
  w.AddImage("img\\ok.png", SkinPng());
  return w;
}

// The ASSERT only returns from this helper; the calling test continues after a failed write.
void WritePack(const PackWriter& w, const std::string& path) {
  std::string error;
  ASSERT_TRUE(w.WriteFile(path, error)) << error;
}

TEST(PackTool, CreateListExtractRoundTrip) {
  TempDir dir;
  const fs::path src = dir.path() / "skin";
  fs::create_directories(src / "scripts");
  // A hidden folder whose file must stay out of the pack.
  fs::create_directories(src / "Images" / ".hidden");
  std::ofstream(src / "Application.xml") << Config("");
  std::ofstream(src / "scripts" / "Main.xml") << kScript;
  WriteBytes((src / "Images" / "OK.PNG").string(), SkinPng());
  std::ofstream(src / "Images" / ".hidden" / "skip.xml") << "<x/>";

  const std::string pack = dir.File("KTUDE.PACK");
  ToolRun run = RunPack(dir, "create " + src.string() + " " + pack);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<uint8_t> first = ReadBytes(pack);
  // Creating again from the same folder must give the same bytes, so the order and content of
  // entries depend only on the folder.
  ASSERT_EQ(RunPack(dir, "create " + src.string() + " " + pack).exitCode, 0);
  EXPECT_EQ(ReadBytes(pack), first) << "the same folder must give the same pack";

  run = RunPack(dir, "list " + pack);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string size = std::to_string(SkinPng().size());
  EXPECT_NE(run.out.find("text "), std::string::npos);
  EXPECT_NE(run.out.find("  Application.xml\n"), std::string::npos) << run.out;
  // Names inside the pack use backslashes, whatever the host separator.
  EXPECT_NE(run.out.find("  scripts\\Main.xml\n"), std::string::npos) << run.out;
  // Image lines show the size right-aligned in ten columns. Images/OK.PNG is listed as
  // images\ok.png, in lower case.
  EXPECT_NE(
      run.out.find("image  " + std::string(10 - size.size(), ' ') + size + "  images\\ok.png"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("skip.xml"), std::string::npos) << "hidden entries are left out";

  const fs::path out = dir.path() / "out";
  run = RunPack(dir, "extract " + pack + " " + out.string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadText((out / "Application.xml").string()), Config(""));
  EXPECT_EQ(ReadText((out / "scripts" / "Main.xml").string()), kScript);
  // Extraction writes to the lower-case path the pack stores, not to the source's original
  // spelling.
  EXPECT_EQ(ReadBytes((out / "images" / "ok.png").string()), SkinPng());
  EXPECT_EQ(ReadBytes(pack), first) << "reading commands never change the pack";
}

TEST(PackTool, CreateRefusesAFolderWithoutConfiguration) {
  TempDir dir;
  fs::create_directories(dir.path() / "skin");
  WriteBytes(dir.File("skin/a.png"), SkinPng());
  const ToolRun run = RunPack(dir, "create " + dir.File("skin") + " " + dir.File("P.PACK"));
  // Exit 1 with one line of stderr that names the missing Application.xml, and no pack file is
  // created.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Application.xml"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(fs::exists(dir.File("P.PACK")));
}

TEST(PackTool, DefaultSkinStartsWithoutProblems) {
  TempDir dir;
  const std::string pack = dir.File("KTUDE.PACK");
  ASSERT_EQ(RunPack(dir, "create " VANTOR_SOURCE_DIR "/skins/default " + pack).exitCode, 0);
  const ToolRun run = RunPack(dir, "check " + pack + " --json");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  const auto doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["starts"], true);
  EXPECT_EQ(doc["problems"], nlohmann::json::array()) << doc["problems"].dump(1);
  EXPECT_EQ(doc["brand"], "Vantor");
  EXPECT_EQ(doc["models"], nlohmann::json({"KTDV-000", "KTDV-001"}));
  EXPECT_EQ(doc["paths"]["config"], "DASHCAM.CFG");
  EXPECT_EQ(doc["paths"]["time"], "TIME.TXT");
  // The map path comes back resolved against the folder that holds the pack.
  EXPECT_EQ(doc["paths"]["map"], (dir.path() / "web/map.html").string());
  EXPECT_EQ(doc["cardDirectories"]["motion"], "MOTION");
  for (const char* target :
       {"MAIN", "NOTIFY", "ABOUT", "GSENSOR", "SELDRIVE", "SELMODEL", "SETTING"})
    EXPECT_TRUE(doc["scripts"].contains(target)) << target;
  // The default skin supplies all ten messages, each with a title and a comment.
  ASSERT_EQ(doc["messages"].size(), 10u);
  for (const auto& [id, m] : doc["messages"].items()) {
    EXPECT_FALSE(m["title"].get<std::string>().empty()) << id;
    EXPECT_FALSE(m["comment"].get<std::string>().empty()) << id;
  }
}

// Each broken pack: what check reports, and whether the player would start.
TEST(PackTool, CheckReportsBrokenPacks) {
  // exitCode 1 means the player would not start, so "starts" must be false. Each case also needs
  // one problem line holding both problem and detail.
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    int exitCode;
    const char* problem;  // two words one problem line must hold
    const char* detail;
  };
  // Builds the pack in memory so a case can damage the bytes before they are written.
  auto build = [](const PackWriter& w) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(w.Build(bytes, error)) << error;
    return bytes;
  };
  const std::vector<Case> cases = {
      {"no configuration",
       [&] {
         PackWriter w;
         w.AddText("x.xml", std::string_view(kScript));
         w.AddImage("img\\ok.png", SkinPng());
         return build(w);
       },
       1, "Application.xml", "does not load"},
      {"truncated",
       [&] {
         std::vector<uint8_t> bytes = build(SmallPack());
         // Dropping the last byte makes the pack unreadable as a whole.
         bytes.pop_back();
         return bytes;
       },
       1, "KTUDE.PACK", "would not start"},
      {"MAIN without controls",
       [&] { return build(PackWithScript("MAIN", "<skin><property/></skin>")); }, 1, "m.xml (MAIN)",
       "\"controls\""},
      {"question button without the question layout",
       [&] {
         return build(
             PackWithScript("NOTIFY",
                            "<skin><property/><controls><b type='button' id='notify.button.selok'>"
                            "<mode>0</mode></b></controls></skin>"));
       },
       0, "\"notify.button.selok\"", "layout mode 1"},
      {"image that does not decode",
       [&] {
         PackWriter w = SmallPack();
         // Forty 0x55 bytes are not a PNG, yet the pack still starts.
         w.AddImage("img\\broken.png", std::vector<uint8_t>(40, 0x55));
         return build(w);
       },
       0, "img\\broken.png", "does not decode"},
      {"message without comment",
       [&] {
         return build(
             SmallPack("<message id=\"question-want-quit\"><title>Quit?</title></message>"));
       },
       0, "question-want-quit", "not shown"},
      {"script image not in the pack",
       [&] {
         PackWriter w;
         w.AddText("Application.xml", Config(""));
         w.AddText("x.xml", std::string_view(kScript));
         // The script names img\ok.png, but the pack only has img\other.png.
         w.AddImage("img\\other.png", SkinPng());
         return build(w);
       },
       0, "x.button.ok", "img\\ok.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string pack = dir.File("KTUDE.PACK");
    WriteBytes(pack, c.make());
    const std::vector<uint8_t> before = ReadBytes(pack);
    const ToolRun run = RunPack(dir, "check " + pack + " --json");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["starts"], c.exitCode == 0);
    EXPECT_TRUE(AnyContains(doc["problems"], c.problem, c.detail)) << doc["problems"].dump(1);
    // check must leave the pack's bytes unchanged.
    EXPECT_EQ(ReadBytes(pack), before);
  }
}

TEST(PackTool, CheckShowsMessagesAndLeftOutControls) {
  TempDir dir;
  const std::string pack = dir.File("KTUDE.PACK");
  WritePack(SmallPack("<message id=\"error-copy-file\"><title>Copy</title>"
                      "<comment>It failed.</comment></message>"),
            pack);
  const ToolRun run = RunPack(dir, "check " + pack + " --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["messages"]["error-copy-file"],
            nlohmann::json({{"title", "Copy"}, {"comment", "It failed."}}));
  // A pack that defines one message still reports all ten ids.
  EXPECT_EQ(doc["messages"].size(), 10u) << "the program's ten ids are always there";
  // The combobox element is known to the factory but makes no control.
  EXPECT_TRUE(AnyContains(doc["problems"], "x.xml (MAIN)", "\"combobox\""))
      << doc["problems"].dump(1);
  // The small script binds none of the main window's controls.
  EXPECT_TRUE(AnyContains(doc["problems"], "x.xml (MAIN)", "\"main.button.play\""));
}

TEST(PackTool, DumpScriptPrintsTheParsedScript) {
  TempDir dir;
  const std::string pack = dir.File("KTUDE.PACK");
  WritePack(SmallPack(), pack);
  // NOTIFY also points at x.xml in the small pack, so its script is the shared one.
  ToolRun run = RunPack(dir, "dump-script " + pack + " NOTIFY --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["title"], "T");
  ASSERT_EQ(doc["controls"].size(), 1u) << "the combobox makes no control";
  EXPECT_NE(run.out.find("x.button.ok"), std::string::npos);
  // JSON escapes the backslash, so the output holds img\\ok.png.
  EXPECT_NE(run.out.find("img\\\\ok.png"), std::string::npos) << run.out;

  run = RunPack(dir, "dump-script " + pack + " NOSUCH --json");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("NOSUCH"), std::string::npos) << run.err;
}

TEST(PackTool, ExtractRefusesNamesThatLeaveTheFolder) {
  // The names test climbing out with "..", an absolute path, and climbing out after first entering
  // a subfolder.
  for (const char* name : {"..\\..\\x", "/tmp/x", "a\\..\\..\\x"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    PackWriter w = SmallPack();
    w.AddText(name, std::string_view("escaped"));
    const std::string pack = dir.File("KTUDE.PACK");
    WritePack(w, pack);
    const fs::path out = dir.path() / "a" / "b" / "out";
    // out does not exist beforehand, and the refusal must come before anything is created.
    const ToolRun run = RunPack(dir, "extract " + pack + " " + out.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("outside"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out)) << "nothing is written when one name is refused";
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
  }
}

}  // namespace
}  // namespace vantor
