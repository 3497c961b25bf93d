// vantor-pack dump-script: one script as the player's parser reads it.
#include <filesystem>
#include <iostream>

#include "skin/AppConfig.h"
#include "skin/ResourcePack.h"
#include "skin/SkinScriptJson.h"
#include "skin/SkinScriptParser.h"
#include "tools/vantor-pack/PackCommands.h"

namespace vantor::packtool {

const char* LoadTargetScript(const std::string& path, const std::string& target, ResourcePack& pack,
                             AppConfig& config) {
  if (!pack.LoadFile(path)) {
    // An empty error text from the pack falls back to a generic message.
    Fail(path, pack.error().empty() ? "not a resource pack" : pack.error());
    return nullptr;
  }
  // The pack's own folder stands for the program folder before the configuration loads, since the
  // configuration is read against it.
  config.SetModuleDirectory(std::filesystem::absolute(path).parent_path().string());
  if (!config.LoadConfiguration(pack)) {
    Fail(path, "Application.xml does not load (run vantor-pack check for the reasons)");
    return nullptr;
  }
  const char* script = config.FindScript(SkinId::FromUtf8(target));
  // An empty script text counts as no script for the target.
  if (script == nullptr || *script == '\0') {
    Fail(path, "no script for target \"" + target + "\" in Application.xml");
    return nullptr;
  }
  return script;
}

// Callers of LoadTargetScript keep pack and config alive here for as long as the returned text is
// used.
int DumpScript(const std::string& path, const std::string& target) {
  ResourcePack pack;
  AppConfig config;
  const char* script = LoadTargetScript(path, target, pack, config);
  if (script == nullptr)
    return kExitFailed;
  // The configuration's font face and size fill in for any the script leaves out, as in the
  // player.
  ScriptDefaults defaults;
  defaults.fontFace = config.fontFace();
  defaults.fontSize = config.fontSize();
  DialogDescription dialog;
  if (!ParseDialogScript(script, defaults, dialog)) {
    Fail(path, "script " + target + " has no \"property\" or no \"controls\" element");
    return kExitFailed;
  }
  // Indented by two, non-ASCII kept as is, and invalid UTF-8 replaced rather than throwing during
  // output.
  std::cout << ToJson(dialog).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return kExitOk;
}

}  // namespace vantor::packtool
