// vantor-pack create: packs a skin folder.
//
// Naming rules (the player finds entries by these names):
// - Images (.png .jpg .jpeg .bmp .gif, any letter case) become image
//   entries named by their path relative to DIR with "\" separators and
//   ASCII letters lowered, the form skin scripts use for image ids
//   ("main/Play.PNG" -> "main\play.png").
// - Every other file becomes a text entry named by its relative path with
//   "\" separators, letter case kept ("scripts/main.xml" ->
//   "scripts\main.xml"), the form the configuration's "script" elements
//   name. Application.xml must sit at the top of DIR.
// - Hidden files and folders (names starting with ".") are left out, and so
//   is the output pack when it lies inside DIR.
// Entries are sorted by name, so the same folder always gives the same pack.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "skin/PackWriter.h"
#include "skin/SkinScriptParser.h"
#include "skin/Utf.h"
#include "tools/vantor-pack/PackCommands.h"

namespace vantor::packtool {
namespace fs = std::filesystem;
namespace {

bool IsImageFile(const fs::path& p) {
  const std::string ext = AsciiLower(p.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".gif";
}

bool ReadFile(const fs::path& p, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(p, ec);
  std::ifstream in(p, std::ios::binary);
  if (ec || !in)
    return false;
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return in.gcount() == static_cast<std::streamsize>(bytes.size());
}

std::string Backslashed(const fs::path& relative) {
  std::string name;
  for (const fs::path& part : relative)
    name += (name.empty() ? "" : "\\") + part.string();
  return name;
}

bool Hidden(const fs::path& relative) {
  for (const fs::path& part : relative)
    if (!part.empty() && part.string()[0] == '.')
      return true;
  return false;
}

}  // namespace

int CreatePack(const std::string& dirArg, const std::string& outArg) {
  const fs::path dir(dirArg);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Fail(dirArg, "not a folder");
    return kExitFailed;
  }
  if (!fs::is_regular_file(dir / "Application.xml", ec)) {
    Fail(dirArg, "no Application.xml at the top of the folder");
    return kExitFailed;
  }
  const fs::path outAbs = fs::weakly_canonical(fs::absolute(outArg), ec);
  std::map<std::string, fs::path> texts, images;  // entry name -> file
  fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
  if (ec) {
    Fail(dirArg, ec.message());
    return kExitFailed;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      Fail(dirArg, ec.message());
      return kExitFailed;
    }
    const fs::path relative = fs::relative(it->path(), dir, ec);
    if (Hidden(relative)) {
      if (it->is_directory(ec))
        it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec))
      continue;
    const fs::path abs = fs::weakly_canonical(fs::absolute(it->path()), ec);
    if (abs == outAbs || abs.string() == outAbs.string() + ".tmp")
      continue;
    const bool image = IsImageFile(relative);
    const std::string name =
        image ? NormalizeImageId(relative.generic_string()) : Backslashed(relative);
    auto& into = image ? images : texts;
    auto [pos, added] = into.emplace(name, it->path());
    if (!added) {
      Fail(it->path().string(),
           "has the same entry name \"" + name + "\" as " + pos->second.string());
      return kExitFailed;
    }
  }
  PackWriter writer;
  for (const auto& [name, path] : texts) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
      Fail(path.string(), "cannot be read");
      return kExitFailed;
    }
    if (std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end()) {
      Fail(path.string(), "holds a NUL byte: not a text file, and not an image by its extension");
      return kExitFailed;
    }
    if (bytes.empty()) {
      Fail(path.string(), "is empty: the player drops empty entries");
      return kExitFailed;
    }
    writer.AddText(name, bytes);
  }
  for (const auto& [name, path] : images) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
      Fail(path.string(), "cannot be read");
      return kExitFailed;
    }
    if (bytes.empty()) {
      Fail(path.string(), "is empty: the player drops empty entries");
      return kExitFailed;
    }
    writer.AddImage(name, bytes);
  }
  std::string error;
  if (!writer.WriteFile(outArg, error)) {
    Fail(outArg, error);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace vantor::packtool
