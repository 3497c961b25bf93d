// vantor-pack check: what the player would make of a pack.
#include <cstdio>
#include <iostream>

#include "skin/PackCheck.h"
#include "tools/vantor-pack/PackCommands.h"

namespace vantor::packtool {

void Fail(const std::string& name, const std::string& message) {
  std::fprintf(stderr, "vantor-pack: %s: %s\n", name.c_str(), message.c_str());
}

// The report is printed in full whatever it finds; only report.starts decides the exit code.
int CheckPackCommand(const std::string& path, bool json) {
  const PackCheckReport report = CheckPack(path);
  std::cout << (json ? PackCheckJson(report) : PackCheckText(report));
  // Flushed before the failure line goes to stderr, so on a shared terminal the report comes
  // first.
  std::cout.flush();
  if (!report.starts) {
    Fail(path, "the player would not start with this pack");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace vantor::packtool
