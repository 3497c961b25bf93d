// vantor-pack preview composes a window off screen, without a display.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "ControlsTestSupport.h"
#include "skin/PackWriter.h"

namespace vantor::testing {
namespace {

// The pack maps the NOTIFY target to a 120 x 60 skin with a button shown in mode 1 at x 10..50 and
// another shown in mode 0 at x 70..110.
TEST(PreviewToolTest, ComposesTheQuestionLayoutWithoutADisplay) {
  const std::filesystem::path dir = std::filesystem::path(VANTOR_BINARY_DIR) / "preview-tool-test";
  std::filesystem::create_directories(dir);
  PackWriter writer;
  writer.AddText("Application.xml", R"(<application><essential><brand>Vantor</brand>
    <models><model>KTDV-000</model></models><font size="9">DejaVu Sans</font>
    <extension>mp4</extension><path><script>s</script><image>i</image><map>m.html</map>
    <config>DASHCAM.CFG</config><time>TIME.TXT</time></path>
    <sdcard><dir id="normal">NORMAL</dir></sdcard></essential>
    <scripts><script target="NOTIFY">notify.xml</script></scripts></application>)");
  writer.AddText("notify.xml", R"(<skin><property><geometry x="0" y="0" w="120" h="60"/>
    <bgimgs><bgimg mode="1" color="10,20,30"/></bgimgs></property><controls>
    <control type="button" id="notify.button.selok"><mode x="10" y="20" w="40" h="20">1</mode>
      <skins><skin type="normal">btn.png</skin></skins></control>
    <control type="button" id="notify.button.ok"><mode x="70" y="20" w="40" h="20">0</mode>
      <skins><skin type="normal">btn.png</skin></skins></control>
    </controls></skin>)");
  writer.AddImage("btn.png", SolidPng(4, 4, 0xFFC0E000u));
  std::string error;
  ASSERT_TRUE(writer.WriteFile(dir / "KTUDE.PACK", error)) << error;
  const std::filesystem::path png = dir / "notify.png";
  // Removing any earlier output means a PNG left over from a previous run cannot make the checks
  // pass.
  std::filesystem::remove(png);
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY " VANTOR_BINARY_DIR "/tools/vantor-pack preview " +
      (dir / "KTUDE.PACK").string() + " NOTIFY --mode 1 --out " + png.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Picture p{SurfaceRef::Adopt(cairo_image_surface_create_from_png(png.c_str()))};
  ASSERT_EQ(p.width(), 120);
  // (5, 5) is background. (30, 30) falls on the mode-1 button. (90, 30) falls on the mode-0
  // button, which mode 1 leaves hidden, so the background shows there.
  EXPECT_TRUE(Near(p.At(5, 5), 0xFF0A141Eu)) << Hex(p.At(5, 5));
  EXPECT_TRUE(Near(p.At(30, 30), 0xFFC0E000u)) << Hex(p.At(30, 30));  // mode 1 button
  EXPECT_TRUE(Near(p.At(90, 30), 0xFF0A141Eu)) << Hex(p.At(90, 30));  // mode 0 only

  // MAIN has no script entry in the pack, so the tool must exit non-zero. Its error output is
  // discarded.
  const std::string missing = "env -u DISPLAY " VANTOR_BINARY_DIR "/tools/vantor-pack preview " +
                              (dir / "KTUDE.PACK").string() + " MAIN --out " + png.string() +
                              " 2>/dev/null";
  EXPECT_NE(std::system(missing.c_str()), 0);
}

}  // namespace
}  // namespace vantor::testing
