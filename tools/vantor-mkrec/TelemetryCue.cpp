#include "tools/vantor-mkrec/TelemetryCue.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace vantor {

void OrderCues(std::vector<TelemetryCue>* cues) {
  std::stable_sort(cues->begin(), cues->end(),
                   [](const TelemetryCue& a, const TelemetryCue& b) { return a.ms < b.ms; });
  for (size_t i = 1; i < cues->size(); ++i) {
    TelemetryCue& cue = (*cues)[i];
    cue.ms = std::max(cue.ms, (*cues)[i - 1].ms + 1);
  }
}

bool WriteCuesJson(const std::vector<TelemetryCue>& cues, const std::string& path,
                   std::string* error) {
  nlohmann::json list = nlohmann::json::array();
  for (const TelemetryCue& cue : cues) {
    list.push_back({{"ms", cue.ms}, {"text", cue.text}});
  }
  const nlohmann::json doc = {{"cues", list}};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Cue texts are checked UTF-8 before they get here; replace keeps a stray byte
  // from aborting the write all the same.
  out << doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  out.close();
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace vantor
