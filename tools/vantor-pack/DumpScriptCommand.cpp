// vantor-pack dump-script: one script as the player's parser reads it.
#include <filesystem>
#include <iostream>

#include "skin/AppConfig.h"
#include "skin/ResourcePack.h"
#include "skin/SkinScriptJson.h"
#include "skin/SkinScriptParser.h"
#include "tools/vantor-pack/PackCommands.h"

namespace vantor::packtool {

int DumpScript(const std::string& path, const std::string& target) {
  ResourcePack pack;
  if (!pack.LoadFile(path)) {
    Fail(path, pack.error().empty() ? "not a resource pack" : pack.error());
    return kExitFailed;
  }
  AppConfig config;
  config.SetModuleDirectory(std::filesystem::absolute(path).parent_path().string());
  if (!config.LoadConfiguration(pack)) {
    Fail(path, "Application.xml does not load (run vantor-pack check for the reasons)");
    return kExitFailed;
  }
  auto it = config.scripts().find(SkinId::FromUtf8(target));
  if (it == config.scripts().end() || it->second.text.empty()) {
    Fail(path, "no script for target \"" + target + "\" in Application.xml");
    return kExitFailed;
  }
  ScriptDefaults defaults;
  defaults.fontFace = config.fontFace();
  defaults.fontSize = config.fontSize();
  DialogDescription dialog;
  if (!ParseDialogScript(it->second.text, defaults, dialog)) {
    Fail(path, "script \"" + it->second.entryName + "\" (" + target +
                   ") has no \"property\" or no \"controls\" element");
    return kExitFailed;
  }
  std::cout << ToJson(dialog).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return kExitOk;
}

}  // namespace vantor::packtool
