// vantor-card: reads and writes the dashcam's settings file and time file.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "CardCommands.h"

namespace {

// Printed to stdout for help and appended to stderr after every usage error.
constexpr char kUsage[] =
    "usage: vantor-card show FILE [--json]\n"
    "       vantor-card new MODEL FILE\n"
    "       vantor-card set FILE KEY VALUE\n"
    "       vantor-card time DIR [YYYY MM DD hh mm ss] [--name NAME | --pack PACK]\n"
    "\n"
    "  show   lists the settings file (header, model, firmware, settings)\n"
    "  new    writes a settings file with the model's default settings\n"
    "  set    changes one setting of a settings file\n"
    "  time   writes the time file into DIR (default: the current local time);\n"
    "         its name comes from --name, else from the configuration of the\n"
    "         resource pack (--pack, default KTUDE.PACK beside this program)\n";

// Usage errors exit with 2 (kExitUsage), so they can be told apart from command failures, which
// exit with 1.
int UsageError(const std::string& problem) {
  std::fprintf(stderr, "vantor-card: %s\n%s", problem.c_str(), kUsage);
  return vantor::card::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantor::card;
  if (argc < 2)
    return UsageError("no command given");
  const std::string_view command = argv[1];
  // Help is recognized only as the first argument; after a command it counts as a positional.
  if (command == "-h" || command == "--help" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }

  Options options;
  // Options may come anywhere after the command, mixed with positionals whose order is kept. An
  // unknown option is reported before the command name is even checked.
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--name" || arg == "--pack") {
      if (i + 1 >= argc)
        return UsageError(std::string(arg) + " needs a value");
      (arg == "--name" ? options.name : options.pack) = argv[++i];
    } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      return UsageError("unknown option " + std::string(arg));
    } else {
      options.positional.emplace_back(arg);
    }
  }

  struct Command {
    std::string_view name;
    size_t minArgs, maxArgs;
    int (*run)(const Options&);
  };
  // Each entry gives the accepted range of positional counts and the function to run.
  static constexpr Command kCommands[] = {
      {"show", 1, 1, &Show}, {"new", 2, 2, &New}, {"set", 3, 3, &Set}, {"time", 1, 7, &Time}};
  for (const Command& c : kCommands) {
    if (c.name != command)
      continue;
    const size_t n = options.positional.size();
    // The range 1-7 of time is narrowed to exactly 1 or 7, so `time DIR 1 2` (n = 3) is rejected.
    if (n < c.minArgs || n > c.maxArgs || (c.name == "time" && n != 1 && n != 7))
      return UsageError("wrong number of arguments for " + std::string(command));
    if (options.json && c.name != "show")
      return UsageError("--json only applies to show");
    if ((options.name || options.pack) && c.name != "time")
      return UsageError("--name and --pack only apply to time");
    if (options.name && options.pack)
      return UsageError("give either --name or --pack, not both");
    // The option rules are checked only once the command has been found and its count accepted.
    return c.run(options);
  }
  return UsageError("unknown command " + std::string(command));
}
