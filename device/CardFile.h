// File access for the dashcam's memory card: where a configured file lives
// on the card, and writing it so that an interrupted write never leaves a
// torn or empty file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantor {

// The path of a configured file name at the card root: root + "/" + name,
// normalised ("\" accepted, "." and ".." resolved).
std::string CardFilePath(std::string_view cardRoot, std::string_view fileName);

// Replaces the file at `path` with `bytes`: writes "<path>.tmp" beside it,
// flushes it to the medium, renames it over the old file and syncs the
// directory where the file system allows. On any failure the temporary
// file is removed, the old file is left as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// The name of the temporary file WriteFileAtomically uses for `path`.
std::string TemporaryPathFor(const std::string& path);

}  // namespace vantor
