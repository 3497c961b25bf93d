/*
 * Small path helpers: the extension after a file name's last dot, a purely lexical normalization
 * of paths split on '/' or '\\', and the running executable's directory resolved through
 * /proc/self/exe.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "skin/AppConfig.h"

namespace vantor {

// Only the last dot counts; for example "a.tar.gz" gives "gz", and a name without a dot gives an
// empty string.
std::string ExtensionOf(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos)
    return {};
  return std::string(fileName.substr(dot + 1));
}

// Touches no filesystem. Both separators are accepted, the output joins with '/', and empty
// components are dropped. For example "a/b/../c" is split, from the end, into c, .., b, a: c is
// kept, ".." skips b, a is kept, and the result is "a/c".
std::string NormalizePath(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  // Walk the components from the last to the first with one pending skip:
  // a ".." drops itself and the next component written before it.
  std::vector<std::string_view> components;
  size_t end = path.size();
  while (end > 0) {
    size_t start = end;
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
      --start;
    if (start < end)
      components.push_back(path.substr(start, end - start));
    end = start > 0 ? start - 1 : 0;
  }
  std::vector<std::string_view> kept;
  bool skipNext = false;
  for (std::string_view c : components) {
    if (skipNext) {
      skipNext = false;
    } else if (c == "..") {
      skipNext = true;
    } else if (c != ".") {
      kept.push_back(c);
    }
  }
  std::string out = absolute ? "/" : "";
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    if (it != kept.rbegin())
      out += '/';
    out += *it;
  }
  return out;
}

// Returns an empty string when the link cannot be resolved, and ResourcePack::Load treats that as
// a failure.
std::string ExecutableDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec)
    return {};
  return exe.parent_path().string();
}

}  // namespace vantor
