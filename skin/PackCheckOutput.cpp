// The pack check report as JSON (for scripts and tests) and as text (for a
// terminal).
#include <nlohmann/json.hpp>

#include <sstream>

#include "skin/PackCheck.h"

namespace vantor {

// Builds the document with ordered_json, so keys come out in insertion order, the order listed in
// the header. The fixed key sets (the four card categories and the five paths) are written every
// time, even when the report has no value for them.
std::string PackCheckJson(const PackCheckReport& r) {
  using nlohmann::ordered_json;
  ordered_json j;
  j["brand"] = r.brand;
  j["models"] = r.models;
  j["font"] = {{"face", r.fontFace}, {"size", r.fontSize}};
  j["extensions"] = r.extensions;
  ordered_json dirs = ordered_json::object();
  // All four categories are always emitted. A category missing from the map gets an empty string
  // instead of being left out, so a reader can index any of the four.
  for (const char* c : {"normal", "event", "manual", "motion"}) {
    auto it = r.cardDirectories.find(c);
    dirs[c] = it == r.cardDirectories.end() ? std::string() : it->second;
  }
  j["cardDirectories"] = dirs;
  j["paths"] = {{"script", r.scriptPath},
                {"image", r.imagePath},
                {"map", r.mapPath},
                {"config", r.configFile},
                {"time", r.timeFile}};
  j["site"] = r.site;
  j["updateSite"] = r.updateSite;
  j["localFilePlay"] = {{"label", r.localPlayLabel},
                        {"enabled", r.localPlayEnabled},
                        {"comboTop", r.localPlayComboTop}};
  ordered_json scripts = ordered_json::object();
  // r.scripts is a std::map, so targets come out in sorted key order, not the order the
  // configuration lists them; the same holds for messages below.
  for (const auto& [target, entry] : r.scripts)
    scripts[target] = entry;
  j["scripts"] = scripts;
  ordered_json messages = ordered_json::object();
  for (const auto& [id, m] : r.messages)
    messages[id] = {{"title", m.title}, {"comment", m.comment}};
  j["messages"] = messages;
  j["starts"] = r.starts;
  j["problems"] = r.problems;
  // Texts come from the pack: replace malformed UTF-8 rather than throw.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Always prints the pack summary, the start-up verdict and the problems. The configuration details
// are printed only when the pack loaded, because otherwise those fields still hold their defaults.
std::string PackCheckText(const PackCheckReport& r) {
  std::ostringstream out;
  auto yes = [](bool b) { return b ? "yes" : "no"; };
  // Joins the items with ", " and prints "(none)" for an empty list; for example {"a", "b"} gives
  // "a, b".
  auto list = [](const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& i : items)
      s += (s.empty() ? "" : ", ") + i;
    return s.empty() ? std::string("(none)") : s;
  };
  out << "pack:          " << r.packPath << " (" << r.textEntries << " text entries, "
      << r.imageEntries << " images, " << r.undecodableImages << " not decodable)\n";
  out << "starts:        " << yes(r.starts) << " (pack " << yes(r.packLoads) << ", configuration "
      << yes(r.configLoads) << ", MAIN script " << yes(r.mainParses) << ")\n";
  if (r.packLoads) {
    out << "brand:         " << r.brand << "\n";
    out << "models:        " << list(r.models) << "\n";
    out << "font:          " << r.fontFace << ", " << r.fontSize << " pt\n";
    out << "extensions:    " << list(r.extensions) << "\n";
    out << "card folders: ";
    for (const char* category : {"normal", "event", "manual", "motion"}) {
      auto it = r.cardDirectories.find(category);
      // Unlike the JSON output, an empty folder name is shown as "(none)", the same as a category
      // missing from the map.
      const bool none = it == r.cardDirectories.end() || it->second.empty();
      out << " " << category << "=" << (none ? "(none)" : it->second);
    }
    out << "\n";
    out << "paths:         script " << r.scriptPath << ", image " << r.imagePath << ", map "
        << r.mapPath << "\n";
    out << "card files:    settings " << r.configFile << ", time " << r.timeFile << "\n";
    out << "site:          " << r.site << "\n";
    out << "update site:   " << r.updateSite << "\n";
    out << "local play:    " << (r.localPlayEnabled ? "on" : "off") << ", "
        << (r.localPlayComboTop ? "first" : "last") << " in the drive list, label \""
        << r.localPlayLabel << "\"\n";
    out << "scripts:\n";
    // Only these seven targets are printed, in this order. A target absent from r.scripts shows as
    // "missing", and a target the report has but this list lacks is not printed. The control count
    // is appended only when controlCounts holds that target.
    for (const char* target :
         {"MAIN", "NOTIFY", "ABOUT", "GSENSOR", "SELDRIVE", "SELMODEL", "SETTING"}) {
      auto it = r.scripts.find(target);
      out << "  " << target << ": ";
      if (it == r.scripts.end()) {
        out << "missing\n";
        continue;
      }
      out << it->second;
      auto count = r.controlCounts.find(target);
      if (count != r.controlCounts.end())
        out << " (" << count->second << " controls)";
      out << "\n";
    }
    out << "messages:\n";
    for (const auto& [id, m] : r.messages) {
      out << "  " << id << ": ";
      // A message with an empty title or comment is marked "(not shown)", but both of its texts
      // are still printed.
      if (m.title.empty() || m.comment.empty())
        out << "(not shown) ";
      out << "\"" << m.title << "\" / \"" << m.comment << "\"\n";
    }
  }
  // Prints the number of findings, or "none" when there are none.
  out << "problems:      " << (r.problems.empty() ? "none" : std::to_string(r.problems.size()))
      << "\n";
  for (const std::string& p : r.problems)
    out << "  " << p << "\n";
  return out.str();
}

}  // namespace vantor
