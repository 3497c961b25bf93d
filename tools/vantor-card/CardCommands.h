// The commands of vantor-card. Each returns the process exit code; every
// rule about the files lives in the device library, these only report.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantor::card {

struct Options {
  bool json = false;
  std::optional<std::string> name;  // --name: time file name
  std::optional<std::string> pack;  // --pack: resource pack naming the time file
  std::vector<std::string> positional;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int Show(const Options& options);
int New(const Options& options);
int Set(const Options& options);
int Time(const Options& options);

}  // namespace vantor::card
