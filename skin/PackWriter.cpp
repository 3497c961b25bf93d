/*
 * Serializes the collected text and image entries into the pack layout that ResourcePack reads: a
 * 24-byte header, one 264-byte header per entry with every text entry before every image entry,
 * then the data in the same order. Build validates every entry before touching `out`, so a failed
 * build leaves the caller's buffer as it was. WriteFile builds first and then writes through a
 * ".tmp" sibling that is renamed over the target.
 */
#include "skin/PackWriter.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "skin/ResourcePack.h"

namespace vantor {
namespace {

// Writes little-endian, low byte first; for example 264 (0x108) becomes 08 01 00 00.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(v >> shift));
}

// These are the rules the loader enforces. Each kind needs at least one entry, because the loader
// rejects counts that are not positive. A name must be under 260 bytes so its NUL terminator fits
// the field, and it may hold no NUL, since the loader cuts a name at its first NUL. A length must
// fit a signed int32. The message quotes only the first 40 bytes of an overlong name.
bool CheckEntries(const std::vector<PackWriter::Entry>& entries, const char* kind,
                  std::string& error) {
  if (entries.empty()) {
    error = std::string("a pack needs at least one ") + kind + " entry";
    return false;
  }
  for (const PackWriter::Entry& e : entries) {
    if (e.name.size() >= kPackNameFieldSize) {
      error = std::string(kind) + " entry name \"" + e.name.substr(0, 40) + "...\" is " +
              std::to_string(e.name.size()) + " bytes; names must be shorter than 260";
      return false;
    }
    if (e.name.find('\0') != std::string::npos) {
      error = std::string(kind) + " entry name contains a NUL byte";
      return false;
    }
    if (e.data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      error = std::string(kind) + " entry \"" + e.name + "\" is too large";
      return false;
    }
  }
  return true;
}

void PutHeader(std::vector<uint8_t>& out, const PackWriter::Entry& e) {
  const size_t start = out.size();
  // Zero-filling the whole 260-byte field first means the shorter name copied over it keeps a NUL
  // terminator and zero padding; the 4-byte length then completes 264 bytes.
  out.resize(start + kPackNameFieldSize, 0);
  std::memcpy(out.data() + start, e.name.data(), e.name.size());
  PutInt32(out, static_cast<int32_t>(e.data.size()));
}

}  // namespace

void PackWriter::AddText(std::string name, std::string_view text) {
  texts_.push_back({std::move(name), std::vector<uint8_t>(text.begin(), text.end())});
}

void PackWriter::AddText(std::string name, std::span<const uint8_t> bytes) {
  texts_.push_back({std::move(name), std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

void PackWriter::AddImage(std::string name, std::span<const uint8_t> bytes) {
  images_.push_back({std::move(name), std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

bool PackWriter::Build(std::vector<uint8_t>& out, std::string& error) const {
  if (!CheckEntries(texts_, "text", error) || !CheckEntries(images_, "image", error))
    return false;
  // Counted in 64 bits so the size computation below cannot overflow.
  const uint64_t count = texts_.size() + images_.size();
  if (texts_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      images_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    error = "too many entries";
    return false;
  }
  // Total size, used to reserve once; for example one 10-byte text and one 100-byte image give 24
  // + 264 × 2 + 110 = 662 bytes.
  uint64_t size = kPackHeaderSize + kPackEntryHeaderSize * count;
  for (const auto* list : {&texts_, &images_})
    for (const Entry& e : *list)
      size += e.data.size();

  out.clear();
  out.reserve(static_cast<size_t>(size));
  // Copies the 5 magic bytes without the literal's NUL. Resizing to 16 zero-fills the 11 reserved
  // bytes, leaving the two counts at offsets 16 and 20, where the loader reads them.
  out.insert(out.end(), kPackMagic, kPackMagic + 5);
  out.resize(16, 0);  // reserved
  PutInt32(out, static_cast<int32_t>(texts_.size()));
  PutInt32(out, static_cast<int32_t>(images_.size()));
  // Both loops walk the lists in the same order, so header i and data block i describe the same
  // entry.
  for (const auto* list : {&texts_, &images_})
    for (const Entry& e : *list)
      PutHeader(out, e);
  for (const auto* list : {&texts_, &images_})
    for (const Entry& e : *list)
      out.insert(out.end(), e.data.begin(), e.data.end());
  return true;
}

bool PackWriter::WriteFile(const std::filesystem::path& path, std::string& error) const {
  std::vector<uint8_t> bytes;
  if (!Build(bytes, error))
    return false;
  // The temporary file sits next to the target, so the rename stays on one filesystem.
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create " + temp.string();
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so checking it afterwards also catches write errors that only
    // appear on flush.
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // On failure the message is composed before `ec` is reused for removing the temporary file; the
  // target is left as it was.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace vantor
