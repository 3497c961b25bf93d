// Internal to the skin script parser: the per-kind readers and the list of
// findings they share.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "skin/SkinScript.h"
#include "skin/SkinScriptParser.h"

class TiXmlElement;

namespace vantor::script {

// Collects the findings for a skin author, at most kLimit of them. Does
// nothing when the caller did not ask for findings.
class ProblemLog {
 public:
  static constexpr size_t kLimit = 500;

  explicit ProblemLog(std::vector<std::string>* out) : out_(out) {}
  bool wanted() const { return out_ != nullptr; }
  // Adds "line N: <what>" for the element (or just <what> without one).
  void Add(const TiXmlElement* where, const std::string& what);

 private:
  std::vector<std::string>* out_;
  size_t dropped_ = 0;
};

// What every reader gets: the defaults for text elements, the log, and a
// label naming the control in findings ("button \"main.button.play\"").
struct ReaderContext {
  const ScriptDefaults& defaults;
  ProblemLog& log;
  std::string label;
};

// Attribute helpers. Scanned: leaves `value` when the attribute is absent
// or has no leading number. Converted: nullopt when absent.
void ScanAttribute(const TiXmlElement& e, const char* name, int32_t& value);
std::optional<int32_t> ConvertAttribute(const TiXmlElement& e, const char* name);
std::optional<std::string> Attribute(const TiXmlElement& e, const char* name);

// Runs the reader of `kind` over a control element; placements are the
// control's own (the G-sensor reader takes defaults from mode 0).
ControlDetails ReadControlDetails(ControlKind kind, const TiXmlElement& element,
                                  const std::map<int32_t, ControlPlacement>& placements,
                                  ReaderContext& context);

}  // namespace vantor::script
