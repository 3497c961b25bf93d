// The commands of vantor-pack. Each returns the process exit code and
// prints failures as one line on stderr naming the file and the fault.
#pragma once

#include <string>
#include <vector>

#include "skin/AppConfig.h"
#include "skin/ResourcePack.h"

namespace vantor::packtool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // bad input, or the player would not start
inline constexpr int kExitUsage = 2;

int CreatePack(const std::string& dir, const std::string& out);
int ListPack(const std::string& pack);
int ExtractPack(const std::string& pack, const std::string& dir);
int CheckPackCommand(const std::string& pack, bool json);
int DumpScript(const std::string& pack, const std::string& target);

// "name: message" on stderr.
void Fail(const std::string& name, const std::string& message);

// Loads the pack at `path` and its configuration as the player does, with the
// pack's directory standing for the program's, and returns the script text
// configured for `target`; on failure says why and returns nullptr.
const char* LoadTargetScript(const std::string& path, const std::string& target, ResourcePack& pack,
                             AppConfig& config);

}  // namespace vantor::packtool
