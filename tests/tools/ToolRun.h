// Runs command lines from the tool tests and captures what they print.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/device/TestFiles.h"

namespace vantor::testing {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command line whose arguments need no quoting (temporary paths, plain
// words), capturing both outputs in files of `dir`.
inline ToolRun Shell(const TempDir& dir, const std::string& command) {
  const std::string out = dir.File("run.out");
  const std::string err = dir.File("run.err");
  const int status = std::system((command + " >" + out + " 2>" + err).c_str());
  ToolRun result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

// Runs one of the built tools, e.g. RunTool(dir, "vantor-card", "show X").
inline ToolRun RunTool(const TempDir& dir, const std::string& tool, const std::string& args) {
  return Shell(dir, std::string(VANTOR_BINARY_DIR) + "/tools/" + tool + " " + args);
}

}  // namespace vantor::testing
