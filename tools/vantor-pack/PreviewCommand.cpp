// vantor-pack preview: builds the target's dialog from the pack exactly as
// the player does (same parser, factory, placement and drawing), binding
// every control the script describes, shows the controls of one layout
// mode, and composes background and controls into an image without any
// display. Controls whose classes live outside the skinned-control library
// (video, web, gauges) are marked by an outline with their skin id.
#include "tools/vantor-pack/PreviewCommand.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "controls/KtDialog.h"
#include "skin/AppConfig.h"
#include "skin/AttributeGrammar.h"
#include "skin/ImageCache.h"
#include "skin/ResourcePack.h"
#include "tools/vantor-pack/PackCommands.h"

namespace vantor::packtool {

namespace {

constexpr char kUsage[] = "usage: vantor-pack preview PACK TARGET [--mode N] --out FILE.png\n";

class PreviewDialog : public KtDialog {
 public:
  // parsed_ is held by reference, so the description must outlive the dialog, as it does in
  // PreviewCommand.
  PreviewDialog(const DialogDescription& parsed, int32_t mode) : parsed_(parsed), mode_(mode) {}

  // Controls described but made by no creator here, with their placement.
  std::vector<std::pair<std::string, SkinRect>> Outlines() const {
    std::vector<std::pair<std::string, SkinRect>> out;
    for (const ControlDescription& c : parsed_.controls) {
      auto it = c.placements.find(mode_);
      // Skipped: controls with no placement in this mode, and controls a creator has already made.
      if (it == c.placements.end() || FindControl(c.id) != nullptr) {
        continue;
      }
      // Only descriptions the factory decides are ordinary controls get an outline; other outcomes
      // are left out.
      if (DecideControlType(c.typeName).outcome != FactoryOutcome::kControl) {
        continue;
      }
      SkinRect r = it->second.rect;
      // Turns the script's anchored rectangle into client coordinates, as done for real controls.
      ResolvePlacement(clientWidth(), clientHeight(), r, it->second.anchor);
      out.emplace_back(c.idText, r);
    }
    return out;
  }

 protected:
  void RegisterBindings() override {
    // One binding per described control, in script order, with item numbers 1000, 1001 and so on.
    uint32_t item = 1000;
    for (const ControlDescription& c : parsed_.controls) {
      AddBinding(c.id, c.kind, item++);
    }
  }
  bool OnInitDialog() override {
    // The base dialog's setup runs first; mode switching, showing and layout then work on the
    // controls it made.
    KtDialog::OnInitDialog();
    SwitchLayoutMode(mode_);
    for (const ControlDescription& c : parsed_.controls) {
      RequestShow(c.id, mode_, true, true);
    }
    ApplyLayout(mode_);
    return true;
  }

 private:
  const DialogDescription& parsed_;
  int32_t mode_;
};

void DrawOutline(cairo_t* cr, const std::string& label, const SkinRect& r) {
  cairo_save(cr);
  // The half-pixel offset puts the one-pixel line on pixel centres so it stays sharp; the size is
  // clamped so an empty rectangle does not go negative.
  cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, std::max(0, r.w - 1), std::max(0, r.h - 1));
  cairo_set_source_rgba(cr, 1, 0.6, 0.1, 0.15);
  // Light translucent fill, keeping the path for the stroke drawn over it.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1, 0.6, 0.1, 0.9);
  const double dash[] = {4, 3};
  // Dashes 4 pixels on, 3 off.
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_move_to(cr, r.x + 4, r.y + 14);
  cairo_show_text(cr, label.c_str());
  // Restoring drops the dash, colour and font so the next outline or later drawing starts clean.
  cairo_restore(cr);
}

}  // namespace

int PreviewCommand(const std::vector<std::string>& args) {
  std::vector<std::string> plain;
  std::string out;
  int32_t mode = 0;
  // Starts at 1 to skip the word "preview"; "--out" or "--mode" with no value after it reaches the
  // "-" branch and gives the usage text.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == "--mode" && i + 1 < args.size()) {
      char* end = nullptr;
      const long value = std::strtol(args[++i].c_str(), &end, 10);
      // Rejects no digits ("--mode x"), trailing text ("--mode 2x") and values outside 0 to 1000.
      if (end == args[i].c_str() || *end != '\0' || value < 0 || value > 1000) {
        std::cerr << kUsage;
        return kExitUsage;
      }
      mode = static_cast<int32_t>(value);
    } else if (!args[i].empty() && args[i][0] == '-') {
      std::cerr << kUsage;
      return kExitUsage;
    } else {
      plain.push_back(args[i]);
    }
  }
  if (plain.size() != 2 || out.empty()) {
    std::cerr << kUsage;
    return kExitUsage;
  }
  const std::string& path = plain[0];
  const std::string& target = plain[1];
  ResourcePack pack;
  AppConfig config;
  const char* script = LoadTargetScript(path, target, pack, config);
  if (script == nullptr)
    return kExitFailed;
  // The pack's images go into the shared cache before the skin is built, so the controls can find
  // them when they draw.
  LoadPackImages(&pack, ImageCache::Instance());
  ScriptDefaults defaults;
  defaults.fontFace = config.fontFace();
  defaults.fontSize = config.fontSize();
  DialogDescription parsed;
  // The result is not checked here; BuildSkin below reports the same missing elements.
  ParseDialogScript(script, defaults, parsed);
  int exitCode = kExitOk;
  {
    PreviewDialog dialog(parsed, mode);
    if (!dialog.BuildSkin(script, defaults)) {
      Fail(path, "script for \"" + target + "\" has no \"property\" or no \"controls\" element");
      return kExitFailed;
    }
    // Client size is read only after the off-screen window exists.
    dialog.CreateOffscreen();
    const int w = dialog.clientWidth();
    const int h = dialog.clientHeight();
    if (w <= 0 || h <= 0) {
      Fail(path, "script for \"" + target + "\" gives the window no size");
      return kExitFailed;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    dialog.PaintAll(cr);
    for (const auto& [label, rect] : dialog.Outlines()) {
      DrawOutline(cr, label, rect);
    }
    // The drawing context is released before the surface is written out.
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(surface, out.c_str()) != CAIRO_STATUS_SUCCESS) {
      Fail(out, "cannot write the picture");
      // A write failure still falls through, so the surface and the image cache are released
      // before returning.
      exitCode = kExitFailed;
    }
    cairo_surface_destroy(surface);
  }
  ImageCache::DestroyInstance();
  return exitCode;
}

}  // namespace vantor::packtool
