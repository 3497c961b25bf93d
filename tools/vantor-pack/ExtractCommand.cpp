// vantor-pack list and extract: show and unpack the entries of a pack.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include "skin/ResourcePack.h"
#include "tools/vantor-pack/PackCommands.h"

namespace vantor::packtool {
namespace fs = std::filesystem;
namespace {

bool LoadPack(const std::string& path, ResourcePack& pack) {
  if (pack.LoadFile(path))
    return true;
  Fail(path, pack.error().empty() ? "not a resource pack" : pack.error());
  return false;
}

// The relative path an entry name extracts to ("\" and "/" both separate),
// or nothing when the name would leave the target folder: absolute names,
// ".." components, empty names.
std::optional<fs::path> SafeRelativePath(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/')
    return std::nullopt;
  fs::path relative;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos)
      end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..")
      return std::nullopt;
    if (!part.empty() && part != ".")
      relative /= part;
    start = end + 1;
  }
  if (relative.empty())
    return std::nullopt;
  return relative;
}

bool WriteEntry(const fs::path& file, const void* data, size_t size) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int ListPack(const std::string& path) {
  ResourcePack pack;
  if (!LoadPack(path, pack))
    return kExitFailed;
  // Headers list every entry, also the empty ones the player drops.
  for (const auto& h : pack.TextHeaders())
    std::printf("text   %10d  %s%s\n", h.length, h.name.c_str(),
                h.length == 0 ? "  (empty: dropped by the player)" : "");
  for (const auto& h : pack.ImageHeaders())
    std::printf("image  %10d  %s%s\n", h.length, h.name.c_str(),
                h.length == 0 ? "  (empty: dropped by the player)" : "");
  return kExitOk;
}

int ExtractPack(const std::string& path, const std::string& dirArg) {
  ResourcePack pack;
  if (!LoadPack(path, pack))
    return kExitFailed;
  // Check every name before writing anything.
  struct Item {
    fs::path file;
    const void* data;
    size_t size;
  };
  std::vector<Item> items;
  auto add = [&](const std::string& name, const void* data, size_t size) {
    std::optional<fs::path> relative = SafeRelativePath(name);
    if (!relative) {
      Fail(path,
           "entry \"" + name + "\" would be written outside " + dirArg + "; nothing extracted");
      return false;
    }
    items.push_back({fs::path(dirArg) / *relative, data, size});
    return true;
  };
  for (const auto& t : pack.TextEntries())
    if (!add(t.name, t.data.data(), t.data.size() - 1))  // without the added NUL
      return kExitFailed;
  for (const auto& i : pack.ImageEntries())
    if (!add(i.id.utf8(), i.data.data(), i.data.size()))
      return kExitFailed;
  std::set<fs::path> written;
  for (const Item& item : items) {
    // The player uses the first of two entries with the same name.
    if (!written.insert(item.file).second) {
      std::fprintf(stderr, "vantor-pack: %s: a second entry for %s is skipped\n", path.c_str(),
                   item.file.string().c_str());
      continue;
    }
    if (!WriteEntry(item.file, item.data, item.size)) {
      Fail(item.file.string(), "cannot be written");
      return kExitFailed;
    }
  }
  return kExitOk;
}

}  // namespace vantor::packtool
