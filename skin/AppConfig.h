// AppConfig: the configuration document Application.xml of the skin pack,
// loaded once at start-up and read-only afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/SkinId.h"

class TiXmlElement;

namespace vantor {

class ResourcePack;

enum RecordingCategory : int32_t {
  kCategoryNormal = 0,
  kCategoryEvent = 1,
  kCategoryManual = 2,
  kCategoryMotion = 3,
  kCategoryNone = 4,
};

struct MessageEntry {
  std::string title;    // UTF-8
  std::string comment;  // UTF-8
};

struct ScriptEntry {
  std::string entryName;  // the pack's text entry the script came from
  std::string text;       // the script's bytes
};

// The ten message ids the program raises, registered before any document
// text is read, in this order.
inline constexpr std::string_view kProgramMessageIds[] = {
    "error-no-srcfilter", "error-no-vidfilter",    "error-remove-disk", "error-invalid-stream",
    "error-no-internet",  "error-no-selectfile",   "error-copy-file",   "question-dedicate-disk",
    "question-want-quit", "question-want-settime",
};

// The script targets the program asks for.
inline constexpr std::string_view kScriptTargets[] = {"MAIN",     "NOTIFY",   "ABOUT",  "GSENSOR",
                                                      "SELDRIVE", "SELMODEL", "SETTING"};

class AppConfig {
 public:
  AppConfig() = default;
  AppConfig(const AppConfig&) = delete;
  AppConfig& operator=(const AppConfig&) = delete;

  // Fills every field from the pack's "Application.xml". The module
  // directory is the directory of the running executable unless one was set
  // with SetModuleDirectory first (tools use the pack's directory).
  bool LoadConfiguration(const ResourcePack& pack);
  void SetModuleDirectory(std::string dir) {
    moduleDirectory_ = std::move(dir);
    moduleDirectorySet_ = true;
  }

  // What the last LoadConfiguration found wrong or skipped, one human-readable
  // line each (the element or attribute and why). The player never shows
  // these; the pack checker prints them.
  const std::vector<std::string>& problems() const { return problems_; }

  // The script text (NUL-terminated) for a target, or nullptr.
  const char* FindScript(const SkinId& target) const;
  const MessageEntry* FindMessage(const SkinId& id) const;
  std::string GetCardDirectory(int32_t category) const;
  const std::string& GetModelName(size_t position) const { return modelNames_.at(position); }
  bool IsRecordingExtension(std::string_view extension) const;

  // Adds a message or overrides the texts given (nullptr: keep / empty).
  void RegisterMessage(const SkinId& id, const std::string* title, const std::string* comment);

  const std::string& brand() const { return brand_; }
  const std::vector<std::string>& modelNames() const { return modelNames_; }
  const std::string& moduleDirectory() const { return moduleDirectory_; }
  const std::string& scriptPath() const { return scriptPath_; }
  const std::string& imagePath() const { return imagePath_; }
  const std::string& mapPath() const { return mapPath_; }
  const std::string& settingsFileName() const { return settingsFileName_; }
  const std::string& timeFileName() const { return timeFileName_; }
  const std::string& versionText() const { return versionText_; }
  const std::string& buildDateText() const { return buildDateText_; }
  const std::string& fontFace() const { return fontFace_; }
  int32_t fontSize() const { return fontSize_; }
  const std::string& siteAddress() const { return siteAddress_; }
  const std::string& updateSiteAddress() const { return updateSiteAddress_; }
  const std::string& localPlayLabel() const { return localPlayLabel_; }
  bool localPlayEnabled() const { return localPlayEnabled_; }
  bool localPlayComboTop() const { return localPlayComboTop_; }
  const std::map<SkinId, ScriptEntry>& scripts() const { return scripts_; }
  const std::map<SkinId, MessageEntry>& messages() const { return messages_; }
  const std::map<int32_t, std::string>& cardDirectories() const { return cardDirectories_; }
  const std::vector<std::string>& recordingExtensions() const { return extensions_; }

 private:
  const ResourcePack* pack_ = nullptr;
  std::string brand_;
  std::vector<std::string> modelNames_;
  std::string moduleDirectory_;
  bool moduleDirectorySet_ = false;
  std::string scriptPath_, imagePath_, mapPath_;
  std::string settingsFileName_, timeFileName_;
  std::string versionText_ = "1.1.0";
  std::string buildDateText_ = "Dec 18 2013";
  std::string fontFace_ = "Arial";
  int32_t fontSize_ = -1;
  std::string siteAddress_, updateSiteAddress_;
  std::string localPlayLabel_;
  bool localPlayEnabled_ = false;
  bool localPlayComboTop_ = true;
  std::map<SkinId, ScriptEntry> scripts_;
  std::map<SkinId, MessageEntry> messages_;
  std::map<int32_t, std::string> cardDirectories_;
  std::vector<std::string> extensions_;
  std::vector<std::string> problems_;

  bool Problem(std::string text);
  bool ReadEssential(const TiXmlElement* essential);
  bool ReadPaths(const TiXmlElement* path);
  void ReadCardDirectories(const TiXmlElement* sdcard);
  void ReadLocalPlay(const TiXmlElement* localPlay);
  void ReadScripts(const TiXmlElement* scripts);
  void ReadMessages(const TiXmlElement* messages);
};

// The text after the last "." of a file name, or "" when there is none.
std::string ExtensionOf(std::string_view fileName);

// Canonical path: components split at "\" and "/", "." dropped, ".." drops
// itself and the component before it (one pending skip at a time), joined
// with "/". An absolute path keeps its leading "/".
std::string NormalizePath(std::string_view path);

// The directory of the resolved running executable.
std::string ExecutableDirectory();

}  // namespace vantor
