// PackCheck: loads a resource pack, its configuration and every skin script
// exactly as the player does at start-up and reports what the player would
// do with them. The player itself stays silent about broken skin data; this
// report names every problem (file, element, attribute) for skin authors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantor {

struct PackCheckReport {
  std::string packPath;
  // What start-up would get through.
  bool packLoads = false;
  bool configLoads = false;
  bool mainParses = false;  // the "MAIN" script has "property" and "controls"
  bool starts = false;      // all three: the main window would be built

  int32_t textEntries = 0;
  int32_t imageEntries = 0;
  int32_t undecodableImages = 0;

  // The configuration as loaded (partly filled when the load failed).
  std::string brand;
  std::vector<std::string> models;
  std::string fontFace;
  int32_t fontSize = -1;
  std::vector<std::string> extensions;
  std::map<std::string, std::string> cardDirectories;  // "normal" .. "motion" -> name
  std::string scriptPath, imagePath, mapPath, configFile, timeFile;
  std::string site, updateSite;
  std::string localPlayLabel;
  bool localPlayEnabled = false;
  bool localPlayComboTop = true;
  std::map<std::string, std::string> scripts;  // target -> pack entry name
  struct Message {
    std::string title;
    std::string comment;
  };
  std::map<std::string, Message> messages;  // id -> texts, the program's ten always there
  // Controls each configured script yields, by target (after left-out ones).
  std::map<std::string, int32_t> controlCounts;

  // One line per finding, each naming the file and what is wrong.
  std::vector<std::string> problems;
};

// Loads the pack at `packPath` with the pack's directory standing for the
// program's directory and checks everything the player reads from it.
PackCheckReport CheckPack(const std::filesystem::path& packPath);

// The report as a JSON document (keys: brand, models, font, extensions,
// cardDirectories, paths, site, updateSite, localFilePlay, scripts,
// messages, starts, problems), pretty-printed.
std::string PackCheckJson(const PackCheckReport& report);

// The report as text for a terminal.
std::string PackCheckText(const PackCheckReport& report);

// Whether GdkPixbuf decodes these bytes; on failure `why` says why.
bool ImageDecodes(const uint8_t* data, size_t size, std::string& why);

}  // namespace vantor
