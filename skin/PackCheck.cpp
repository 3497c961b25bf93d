/*
 * Checks a resource pack the way the player loads it and gathers each problem, with what it costs,
 * into a PackCheckReport. CheckPack loads the pack and its configuration, copies the configuration
 * into the report and checks the images, collecting the ids that decode. Only when the
 * configuration loads does it go on to the messages and window scripts. Each script is parsed, its
 * controls compared with the window's bindings and its image ids matched against the decoded set.
 * starts is true only when the pack and configuration load and MAIN parses.
 */
#include "skin/PackCheck.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "skin/AppConfig.h"
#include "skin/ImageCache.h"
#include "skin/ResourcePack.h"
#include "skin/SkinScript.h"
#include "skin/SkinScriptParser.h"

namespace vantor {
namespace {

// A control a window binds: the skin id, the kind it must have, and the
// layout mode the window requests it in (-1: the window chooses the mode at
// run time, so any placement will do).
struct Binding {
  std::string_view id;
  ControlKind kind;
  int32_t mode;
};

using K = ControlKind;

// The main window's 47 bindings. Its layout mode follows the window's
// maximised state, so a control may live in either mode.
constexpr Binding kMainBindings[] = {
    {"main.image.title", K::kImage, -1},       {"main.button.setting", K::kButton, -1},
    {"main.button.gsensor", K::kButton, -1},   {"main.button.capture", K::kButton, -1},
    {"main.button.about", K::kButton, -1},     {"main.button.site", K::kButton, -1},
    {"main.button.min", K::kButton, -1},       {"main.button.max", K::kButton, -1},
    {"main.button.nor", K::kButton, -1},       {"main.button.exit", K::kButton, -1},
    {"main.button.prev", K::kButton, -1},      {"main.button.play", K::kButton, -1},
    {"main.button.stop", K::kButton, -1},      {"main.button.next", K::kButton, -1},
    {"main.button.rew", K::kButton, -1},       {"main.button.ff", K::kButton, -1},
    {"main.button.fps", K::kButton, -1},       {"main.button.open", K::kButton, -1},
    {"main.button.save", K::kButton, -1},      {"main.button.tabnormal", K::kButton, -1},
    {"main.button.tabevent", K::kButton, -1},  {"main.button.tabmanual", K::kButton, -1},
    {"main.button.tabmotion", K::kButton, -1}, {"main.video.front", K::kVideo, -1},
    {"main.button.finf", K::kButton, -1},      {"main.button.finr", K::kButton, -1},
    {"main.button.finm", K::kButton, -1},      {"main.slider.time", K::kSlider, -1},
    {"main.image.speed0", K::kImage, -1},      {"main.image.speed1", K::kImage, -1},
    {"main.slider.speed", K::kSlider, -1},     {"main.image.bright", K::kImage, -1},
    {"main.slider.bright", K::kSlider, -1},    {"main.button.volume", K::kButton, -1},
    {"main.slider.volume", K::kSlider, -1},    {"main.text.file", K::kText, -1},
    {"main.text.curtime", K::kText, -1},       {"main.text.duration", K::kText, -1},
    {"main.listbox.filelist", K::kList, -1},   {"main.video.rear", K::kVideo, -1},
    {"main.button.rinf", K::kButton, -1},      {"main.button.rinr", K::kButton, -1},
    {"main.button.rinm", K::kButton, -1},      {"main.web.map", K::kWeb, -1},
    {"main.button.frchange", K::kButton, -1},  {"main.speedometer", K::kSpeedometer, -1},
    {"main.compass", K::kCompass, -1},
};
// A notice shows layout mode 0, a question layout mode 1.
constexpr Binding kNotifyBindings[] = {
    {"notify.button.ok", K::kButton, 0},        {"notify.button.selok", K::kButton, 1},
    {"notify.button.selcancel", K::kButton, 1}, {"notify.text.title", K::kText, 0},
    {"notify.text.title", K::kText, 1},         {"notify.text.comment", K::kText, 0},
    {"notify.text.comment", K::kText, 1},
};
// This dialog and the ones below use layout mode 0 only, so each of their bindings also requires a
// placement in mode 0.
constexpr Binding kAboutBindings[] = {
    {"about.text.title", K::kText, 0},         {"about.text.viewerdate", K::kText, 0},
    {"about.text.viewerver", K::kText, 0},     {"about.text.firmwarever", K::kText, 0},
    {"about.text.updatecomment", K::kText, 0}, {"about.button.gotoupdate", K::kButton, 0},
    {"about.button.ok", K::kButton, 0},
};
constexpr Binding kGSensorBindings[] = {
    {"gsensor.button.exit", K::kButton, 0}, {"gsensor.text.title", K::kText, 0},
    {"gsensor.graph", K::kGSensor, 0},      {"gsensor.speedometer", K::kSpeedometer, 0},
    {"gsensor.compass", K::kCompass, 0},
};
constexpr Binding kSelDriveBindings[] = {
    {"seldrive.button.ok", K::kButton, 0},
    {"seldrive.button.cancel", K::kButton, 0},
    {"seldrive.text.title", K::kText, 0},
    {"seldrive.text.drive", K::kText, 0},
};
constexpr Binding kSelModelBindings[] = {
    {"selmodel.button.ok", K::kButton, 0}, {"selmodel.button.cancel", K::kButton, 0},
    {"selmodel.text.title", K::kText, 0},  {"selmodel.text.comment", K::kText, 0},
    {"selmodel.text.model", K::kText, 0},
};
constexpr Binding kSettingBindings[] = {
    {"setting.button.tab0", K::kButton, 0},          {"setting.button.tab1", K::kButton, 0},
    {"setting.button.tab2", K::kButton, 0},          {"setting.button.tab3", K::kButton, 0},
    {"setting.button.init", K::kButton, 0},          {"setting.button.save", K::kButton, 0},
    {"setting.button.cancel", K::kButton, 0},        {"setting.slider.videoquality", K::kSlider, 0},
    {"setting.button.enableaudio", K::kButton, 0},   {"setting.button.pmvideolow", K::kButton, 0},
    {"setting.button.pmvideohigh", K::kButton, 0},   {"setting.slider.pmimpactsens", K::kSlider, 0},
    {"setting.slider.pmmotionsense", K::kSlider, 0}, {"setting.button.settime", K::kButton, 0},
    {"setting.slider.gsensorsens", K::kSlider, 0},   {"setting.button.diskpart0", K::kButton, 0},
    {"setting.button.diskpart1", K::kButton, 0},     {"setting.button.diskpart2", K::kButton, 0},
    {"setting.button.format", K::kButton, 0},
};

// Ties a script target of the configuration to the bindings its window checks and to the
// consequence printed when its script is missing or does not parse.
struct Window {
  std::string_view target;
  std::string_view what;  // what a missing or broken script costs
  std::span<const Binding> bindings;
};
// Scripts are checked, and their problems reported, in this order; a configured target not named
// here is reported as unused.
const Window kWindows[] = {
    {"MAIN", "the player would not start", kMainBindings},
    {"NOTIFY", "no message or question would be shown", kNotifyBindings},
    {"ABOUT", "the about dialog would not open", kAboutBindings},
    {"GSENSOR", "the G-sensor window would not open", kGSensorBindings},
    {"SELDRIVE", "no card or folder could be chosen", kSelDriveBindings},
    {"SELMODEL", "the model selection would not open", kSelModelBindings},
    {"SETTING", "the settings dialog would not open", kSettingBindings},
};

// Wraps a name in double quotes for the report, so main.button.ok appears as "main.button.ok".
std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Only entries that decode enter decoded, so a script that names an undecodable image is reported
// again later as referring to no image of the pack.
void CheckImages(const ResourcePack& pack, PackCheckReport& r, std::set<std::string>& decoded) {
  for (const ResourcePack::StoredImage& image : pack.ImageEntries()) {
    const std::string id = image.id.utf8();
    std::string why;
    if (!ImageDecodes(image.data.data(), image.data.size(), why)) {
      ++r.undecodableImages;
      r.problems.push_back("image " + Quote(id) + ": does not decode (" + why +
                           "); the player skips it");
      continue;
    }
    // Only decodable entries reach this point: the first one with an id takes its place in decoded
    // and each later one is reported.
    if (!decoded.insert(id).second)
      r.problems.push_back("image " + Quote(id) + ": a second entry with this id is ignored");
    // The entry stays in decoded; only the mismatch with its normalised form is reported.
    if (NormalizeImageId(id) != id)
      r.problems.push_back("image " + Quote(id) +
                           ": scripts cannot refer to it (names must be lower case with \"\\\" "
                           "separators)");
  }
  // The headers are scanned apart from the decoded entries, for zero-length entries in both the
  // image and the text tables.
  for (const ResourcePack::EntryHeader& h : pack.ImageHeaders())
    if (h.length == 0)
      r.problems.push_back("image " + Quote(h.name) + ": empty entry; the player drops it");
  for (const ResourcePack::EntryHeader& h : pack.TextHeaders())
    if (h.length == 0)
      r.problems.push_back("text entry " + Quote(h.name) + ": empty; the player drops it");
}

// Every image a control or background refers to must be an image of the
// pack; otherwise the player falls back to a plain fill or no picture.
void CheckImageRefs(const DialogDescription& dialog, const std::string& where,
                    const std::set<std::string>& decoded, PackCheckReport& r) {
  // Scoped to one script, so an absent image used by many controls or layout modes is reported
  // once per script.
  std::set<std::string> reported;
  auto check = [&](const ImageSpec& spec, const std::string& owner) {
    // An empty id binds no image (the layer paints its tint as a fill), so it is no reference to
    // check.
    if (spec.imageId.empty())
      return;
    const std::string id = spec.imageId.utf8();
    if (decoded.count(id) || !reported.insert(id).second)
      return;
    r.problems.push_back(where + ": " + owner + " refers to image " + Quote(id) +
                         ", which is not an image of the pack");
  };
  auto checkOpt = [&](const std::optional<ImageSpec>& spec, const std::string& owner) {
    if (spec)
      check(*spec, owner);
  };
  for (const auto& [mode, bg] : dialog.backgrounds)
    for (const ImageSpec& spec : bg.images)
      check(spec, "the background of layout mode " + std::to_string(mode));
  for (const ControlDescription& c : dialog.controls) {
    const std::string owner = "control " + Quote(c.idText);
    // Only the description types named below carry images; any other alternative of details
    // matches no branch and adds nothing.
    std::visit(
        [&](const auto& d) {
          using T = std::decay_t<decltype(d)>;
          if constexpr (std::is_same_v<T, ButtonDescription>) {
            // Optional images may be absent and checkOpt skips those, while the background lists
            // hold specs that are always present but may still have empty ids.
            for (const auto& s : d.stateImages)
              checkOpt(s, owner);
          } else if constexpr (std::is_same_v<T, SliderDescription>) {
            for (const auto& s : d.partImages)
              checkOpt(s, owner);
            for (const ImageSpec& s : d.backgrounds)
              check(s, owner);
          } else if constexpr (std::is_same_v<T, TextDescription>) {
            for (const ImageSpec& s : d.backgrounds)
              check(s, owner);
          } else if constexpr (std::is_same_v<T, ImageDescription>) {
            checkOpt(d.picture, owner);
          } else if constexpr (std::is_same_v<T, ListDescription> ||
                               std::is_same_v<T, GSensorDescription>) {
            checkOpt(d.background, owner);
          } else if constexpr (std::is_same_v<T, CompassDescription> ||
                               std::is_same_v<T, SpeedometerDescription>) {
            checkOpt(d.background, owner);
            checkOpt(d.needle, owner);
            checkOpt(d.meter, owner);
          }
        },
        c.details);
  }
}

void CheckBindings(const DialogDescription& dialog, const Window& window, const std::string& where,
                   PackCheckReport& r) {
  // Keyed by the UTF-8 id; emplace keeps the first description of a duplicated id, and only that
  // one is compared with the bindings.
  std::map<std::string, const ControlDescription*> byId;
  for (const ControlDescription& c : dialog.controls)
    if (!byId.emplace(c.id.utf8(), &c).second)
      r.problems.push_back(where + ": control " + Quote(c.idText) +
                           " is described twice; one window item cannot show both");
  std::set<std::string> reported;  // a control missing in two modes is named once
  for (const Binding& b : window.bindings) {
    const std::string id(b.id);
    auto it = byId.find(id);
    // A missing control is named once even when the window binds it in two modes, as it binds
    // notify.text.title in modes 0 and 1.
    if (it == byId.end()) {
      if (reported.insert(id).second)
        r.problems.push_back(where + ": no control " + Quote(id) + " (a " +
                             std::string(ControlTypeName(b.kind)) +
                             "); the window binds it and it stays hidden");
      continue;
    }
    const ControlDescription& c = *it->second;
    // A control of the wrong kind is reported once and skips the placement check for this binding.
    if (c.kind != b.kind) {
      if (reported.insert(id).second)
        r.problems.push_back(where + ": control " + Quote(id) + " is a " +
                             std::string(ControlTypeName(c.kind)) + ", the window binds a " +
                             std::string(ControlTypeName(b.kind)));
      continue;
    }
    // Mode -1 accepts any placement. This line is not deduplicated: a notify.text.title with no
    // placement in mode 0 or mode 1 yields two lines.
    if (b.mode >= 0 && !c.placements.count(b.mode))
      r.problems.push_back(where + ": control " + Quote(id) + " has no placement for layout mode " +
                           std::to_string(b.mode) + "; it stays hidden there");
  }
}

void CheckScripts(const AppConfig& config, const std::set<std::string>& decoded,
                  PackCheckReport& r) {
  // The parser gets the configured font face and size as its defaults.
  ScriptDefaults defaults;
  defaults.fontFace = config.fontFace();
  defaults.fontSize = config.fontSize();
  for (const Window& window : kWindows) {
    const SkinId target = SkinId::FromUtf8(window.target);
    auto it = config.scripts().find(target);
    const std::string name(window.target);
    // An entry whose text is empty counts as no script at all.
    if (it == config.scripts().end() || it->second.text.empty()) {
      r.problems.push_back("Application.xml: no script for target " + Quote(name) + "; " +
                           std::string(window.what));
      continue;
    }
    // Prefixes every line about this script with its entry name and target, e.g. an entry main.xml
    // for target MAIN gives main.xml (MAIN).
    const std::string where = it->second.entryName + " (" + name + ")";
    DialogDescription dialog;
    std::vector<std::string> found;
    // The parser's own findings are reported even when parsing fails, so the cause appears next to
    // the failure line.
    const bool parses = ParseDialogScript(it->second.text, defaults, dialog, &found);
    for (const std::string& p : found)
      r.problems.push_back(where + ": " + p);
    if (!parses) {
      r.problems.push_back(where + ": the script has no \"property\" or no \"controls\" element; " +
                           std::string(window.what));
      continue;
    }
    // Only the MAIN script feeds starts; a failing dialog script costs only that dialog.
    if (name == "MAIN")
      r.mainParses = true;
    // Control counts are recorded only for scripts that parse.
    r.controlCounts[name] = static_cast<int32_t>(dialog.controls.size());
    CheckBindings(dialog, window, where, r);
    CheckImageRefs(dialog, where, decoded, r);
  }
  // Second pass over every configured script: each target, converted to UTF-8, is compared byte
  // for byte with the names in kWindows.
  for (const auto& [target, entry] : config.scripts()) {
    const std::string name = target.utf8();
    if (std::none_of(std::begin(kWindows), std::end(kWindows),
                     [&](const Window& w) { return w.target == name; }))
      r.problems.push_back("Application.xml: script target " + Quote(name) +
                           " is not one the player asks for; " + entry.entryName + " is unused");
  }
}

// CheckPack runs this before it can stop early, so the report shows whatever configuration loaded,
// even a configuration that did not load whole.
void CopyConfiguration(const AppConfig& config, PackCheckReport& r) {
  r.brand = config.brand();
  r.models = config.modelNames();
  r.fontFace = config.fontFace();
  r.fontSize = config.fontSize();
  r.extensions = config.recordingExtensions();
  // The name table is indexed by the category value itself over kCategoryNormal to
  // kCategoryMotion, so its order must follow the categories'.
  static constexpr const char* kCategoryNames[] = {"normal", "event", "manual", "motion"};
  for (int32_t c = kCategoryNormal; c <= kCategoryMotion; ++c)
    r.cardDirectories[kCategoryNames[c]] = config.GetCardDirectory(c);
  r.scriptPath = config.scriptPath();
  r.imagePath = config.imagePath();
  r.mapPath = config.mapPath();
  r.configFile = config.settingsFileName();
  r.timeFile = config.timeFileName();
  r.site = config.siteAddress();
  r.updateSite = config.updateSiteAddress();
  r.localPlayLabel = config.localPlayLabel();
  r.localPlayEnabled = config.localPlayEnabled();
  r.localPlayComboTop = config.localPlayComboTop();
  for (const auto& [target, entry] : config.scripts())
    r.scripts[target.utf8()] = entry.entryName;
  for (const auto& [id, message] : config.messages())
    r.messages[id.utf8()] = {message.title, message.comment};
}

// Reads r.messages, so CopyConfiguration must run first, as it does in CheckPack.
void CheckMessages(PackCheckReport& r) {
  std::set<std::string_view> known(std::begin(kProgramMessageIds), std::end(kProgramMessageIds));
  for (const auto& [id, m] : r.messages) {
    const std::string where = "Application.xml: message " + Quote(id);
    if (!known.count(id)) {
      r.problems.push_back(where + " is not one the player raises; it is never shown");
      continue;
    }
    // With an empty title and a non-empty comment, which becomes "title"; with both empty, "title
    // and comment".
    if (m.title.empty() || m.comment.empty()) {
      const char* which = m.title.empty() && m.comment.empty() ? "title and comment"
                          : m.title.empty()                    ? "title"
                                                               : "comment";
      // rfind from position 0 can only match at the start, so this is a prefix test: question-exit
      // matches, a-question-x does not.
      const bool question = id.rfind("question-", 0) == 0;
      r.problems.push_back(where + " has no " + which + ": it is not shown" +
                           (question ? " and the question counts as confirmed" : ""));
    }
  }
}

// Why GdkPixbuf refuses these bytes, for the report.
std::string DecodeFailure(const uint8_t* data, size_t size) {
  struct Unref {
    void operator()(GdkPixbufLoader* l) const { g_object_unref(l); }
  };
  struct FreeError {
    void operator()(GError* e) const { g_error_free(e); }
  };
  std::unique_ptr<GdkPixbufLoader, Unref> loader(gdk_pixbuf_loader_new());
  // The loader is closed on every path; a write error is kept and takes precedence over any error
  // from closing.
  GError* raw = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), data, size, &raw);
  std::unique_ptr<GError, FreeError> error(raw);
  raw = nullptr;
  // Close in every case: a loader left open warns when it is finalised.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &raw : nullptr);
  if (!error)
    error.reset(raw);
  if (error)
    return error->message;
  // No GError was given, yet no picture came out of the bytes.
  if (!written || !closed || !gdk_pixbuf_loader_get_pixbuf(loader.get()))
    return "not an image";
  // Reached only when GdkPixbuf makes a picture from the bytes although DecodeImage refused them.
  return "refused by the image cache: larger than a skin image may be";
}

}  // namespace

bool ImageDecodes(const uint8_t* data, size_t size, std::string& why) {
  // The image cache's own decoder gives the verdict, so the check agrees
  // with what the player loads.
  if (DecodeImage(std::span<const uint8_t>(data, size)))
    return true;
  // Empty input is reported as such without running the loader.
  why = size == 0 ? "empty" : DecodeFailure(data, size);
  return false;
}

PackCheckReport CheckPack(const std::filesystem::path& packPath) {
  PackCheckReport r;
  r.packPath = packPath.string();
  ResourcePack pack;
  // Returns here with packLoads unset; the line carries the pack's own error text, or a fallback
  // when it has none.
  if (!pack.LoadFile(packPath)) {
    r.problems.push_back(r.packPath + ": " +
                         (pack.error().empty() ? std::string("does not load") : pack.error()) +
                         "; the player would not start");
    return r;
  }
  r.packLoads = true;
  r.textEntries = static_cast<int32_t>(pack.TextHeaders().size());
  r.imageEntries = static_cast<int32_t>(pack.ImageHeaders().size());

  AppConfig config;
  // The module directory is the absolute directory holding the pack, so a relative path such as
  // skins/a.pak resolves against the current working directory.
  std::filesystem::path dir = std::filesystem::absolute(packPath).parent_path();
  config.SetModuleDirectory(dir.string());
  r.configLoads = config.LoadConfiguration(pack);
  // Configuration problems get the Application.xml prefix unless they already begin with
  // Application.xml or the pack.
  for (const std::string& p : config.problems())
    r.problems.push_back(p.rfind("Application.xml", 0) == 0 || p.rfind("the pack", 0) == 0
                             ? p
                             : "Application.xml: " + p);
  CopyConfiguration(config, r);
  std::set<std::string> decoded;
  // Images are checked even when the configuration fails, so a pack that loads always has its
  // image problems reported.
  CheckImages(pack, r, decoded);
  // Messages and scripts are left unchecked here; mainParses stays unset and starts is not
  // computed.
  if (!r.configLoads) {
    r.problems.push_back(
        "Application.xml: the configuration does not load; the player would "
        "not start");
    return r;
  }
  CheckMessages(r);
  CheckScripts(config, decoded, r);
  r.starts = r.packLoads && r.configLoads && r.mainParses;
  return r;
}

}  // namespace vantor
