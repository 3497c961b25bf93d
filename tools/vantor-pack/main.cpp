// vantor-pack: builds, lists, extracts and checks KTUDE.PACK resource packs.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vantor-pack/PackCommands.h"
#include "tools/vantor-pack/PreviewCommand.h"

namespace {

constexpr char kUsage[] =
    "usage: vantor-pack create DIR OUT.PACK\n"
    "       vantor-pack list PACK\n"
    "       vantor-pack extract PACK DIR\n"
    "       vantor-pack check PACK [--json]\n"
    "       vantor-pack dump-script PACK TARGET [--json]\n"
    "       vantor-pack preview PACK TARGET [--mode N] --out FILE.png\n";

// Usage errors print to stderr and exit with 2; help asked for goes to stdout with 0.
int Usage() {
  std::fputs(kUsage, stderr);
  return vantor::packtool::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantor::packtool;
  std::vector<std::string> args(argv + 1, argv + argc);
  // Preview is handed its raw arguments before the general parsing below, since its "--mode" and
  // "--out" take values that this loop would reject.
  if (!args.empty() && args[0] == "preview")
    return PreviewCommand(args);
  bool json = false;
  std::vector<std::string> plain;
  // Options may appear anywhere; "-h" prints help only if no unknown option comes before it.
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage();
    } else {
      plain.push_back(a);
    }
  }
  if (plain.empty())
    return Usage();
  const std::string& command = plain[0];
  const size_t n = plain.size();
  // "--json" with create, list or extract does not match here and ends in the usage text.
  if (command == "create" && n == 3 && !json)
    return CreatePack(plain[1], plain[2]);
  if (command == "list" && n == 2 && !json)
    return ListPack(plain[1]);
  if (command == "extract" && n == 3 && !json)
    return ExtractPack(plain[1], plain[2]);
  if (command == "check" && n == 2)
    return CheckPackCommand(plain[1], json);
  // The script description has one form, JSON; "--json" is accepted for
  // symmetry with check.
  if (command == "dump-script" && n == 3)
    return DumpScript(plain[1], plain[2]);
  // Unknown commands and wrong argument counts both end here.
  return Usage();
}
