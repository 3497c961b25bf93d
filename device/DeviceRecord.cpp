/*
 * Reads and writes the dashcam settings file and the time file. A read opens only regular files
 * and takes the two text fields from the first 64 bytes. It then sets up the model's settings from
 * the name, and accepts the values only when the file length equals 64 plus four bytes per setting
 * of that model, filling them in list order. Writing builds the same layout from the record and
 * replaces the file through WriteFileAtomically. Texts pass through the Windows-1252 conversions
 * and integers are little-endian 32-bit values.
 */
#include "device/DeviceRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "device/CardFile.h"
#include "device/Cp1252.h"
#include "device/TimeFile.h"

namespace vantor {
namespace {

struct DefaultSetting {
  const char* key;
  int32_t value;
};

// The settings of the known models, in file order, with their defaults.
constexpr DefaultSetting kModelSettings[] = {
    {"FIRMWARE_VERSION", 100},   {"AV_VIDEO_QUALITY", 5}, {"AV_AUDIO_ENABLED", 1},
    {"PM_VIDEO_QUALITY", 0},     {"PM_SENSE_IMPACT", 5},  {"PM_SENSE_MOTION", 5},
    {"SYSTEM_SENSE_GSENSOR", 5}, {"SYSTEM_PARTITION", 0},
};

// Names are compared byte for byte, so case matters.
constexpr std::string_view kKnownModels[] = {"KTDV-000", "KTDV-001"};

// Reads up to out.size() bytes at `offset`; the rest of `out` stays zero.
// False on a read error or when fewer bytes than `required` arrived.
bool ReadAt(int fd, uint64_t offset, std::span<uint8_t> out, size_t required) {
  size_t done = 0;
  // pread at an explicit offset leaves the descriptor's position alone; a call interrupted by a
  // signal is retried, and a return of 0 (end of file) stops the loop.
  while (done < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break;
    done += static_cast<size_t>(n);
  }
  if (done < required) {
    errno = EIO;  // the file ended early: it shrank while being read
    return false;
  }
  return true;
}

// The text of a zero-ended field: its bytes before the first zero.
std::string_view FieldText(std::span<const uint8_t> field) {
  // A field with no zero is taken whole, all 32 bytes, a length both callers reject as too long.
  size_t length = 0;
  while (length < field.size() && field[length] != 0)
    ++length;
  return {reinterpret_cast<const char*>(field.data()), length};
}

void PutTextField(std::vector<uint8_t>& out, const std::string& utf8) {
  std::string bytes = Utf8ToCp1252(utf8);
  // Each code page byte is one character, so the cut never splits a character; the array's zero
  // start supplies the terminator and the padding.
  if (bytes.size() > kSettingsTextMaxLength)
    bytes.resize(kSettingsTextMaxLength);
  std::array<uint8_t, kSettingsTextFieldSize> field{};
  for (size_t i = 0; i < bytes.size(); ++i)
    field[i] = static_cast<uint8_t>(bytes[i]);
  out.insert(out.end(), field.begin(), field.end());
}

int32_t GetInt32LE(const uint8_t* p) {
  // Bytes 0x64 0x00 0x00 0x00 give 100; four 0xFF bytes give -1 through the unsigned-to-signed
  // conversion.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

void PutInt32LE(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(u >> shift));
}

// Closes the descriptor on every return path of ReadSettingsFile.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::span<const std::string_view> DeviceRecord::KnownModels() {
  return kKnownModels;
}

bool DeviceRecord::IsKnownModel(std::string_view modelName) {
  for (std::string_view known : kKnownModels) {
    if (modelName == known)
      return true;
  }
  return false;
}

bool DeviceRecord::SetupForModel(std::string_view modelName) {
  // One code page byte per character, so this counts characters.
  const size_t length = Utf8ToCp1252(modelName).size();
  // The length check comes before the clear, so a rejected name leaves both the settings and the
  // model name untouched.
  if (length == 0 || length > kSettingsTextMaxLength)
    return false;
  settings_.clear();
  modelName_ = std::string(modelName);
  // An unknown name is still stored with an empty settings list, so the file length it implies is
  // 64 bytes.
  if (!IsKnownModel(modelName))
    return false;
  // Settings are appended in kModelSettings order, which is also the order of their values in the
  // file.
  for (const DefaultSetting& setting : kModelSettings)
    settings_.push_back({SkinId::FromUtf8(setting.key), setting.value});
  return true;
}

bool DeviceRecord::ReadSettingsFile(const std::string& path, SettingsReadInfo* info) {
  SettingsReadInfo local;
  // Results go to the caller's info when one is given, otherwise to a local, so the body can write
  // them unconditionally.
  SettingsReadInfo& result = info ? *info : local;
  result = SettingsReadInfo();

  // O_NONBLOCK: a FIFO or device node at the path must not hang the read;
  // only regular files are read, and for those the flag changes nothing.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  // A failed open or fstat, like a path that is not a regular file, keeps the status kCannotOpen
  // and changes nothing in the record.
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0) {
    result.error = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  result.fileSize = static_cast<uint64_t>(st.st_size);
  // From here every false return that does not set kReadError is a length mismatch.
  result.status = SettingsReadInfo::Status::kWrongLength;

  settings_.clear();
  // A file shorter than the two text fields reads its missing bytes as zero;
  // its length cannot fit any model, so the read fails below.
  std::array<uint8_t, kSettingsValuesOffset> texts{};
  if (!ReadAt(file.get(), 0, texts, 0)) {
    result.status = SettingsReadInfo::Status::kReadError;
    result.error = errno;
    return false;
  }
  const std::span<const uint8_t> all(texts);
  const std::string_view header = FieldText(all.first(kSettingsTextFieldSize));
  // An empty or unterminated header keeps the previous header text.
  if (!header.empty() && header.size() <= kSettingsTextMaxLength)
    headerText_ = Cp1252ToUtf8(header);
  // The result is not checked: a rejected or unknown name leaves no settings, and the length test
  // below decides.
  SetupForModel(Cp1252ToUtf8(FieldText(all.subspan(kSettingsTextFieldSize))));

  // A known model's 8 settings give 64 + 32 = 96 bytes. With no settings the expected size is 64,
  // so a 64-byte file with an unknown name reads as success with an empty list.
  result.expectedSize = kSettingsValuesOffset + 4 * settings_.size();
  if (result.fileSize != result.expectedSize) {
    settings_.clear();
    return false;
  }
  std::vector<uint8_t> values(4 * settings_.size());
  // The length was already checked, so a short read here means the file changed during the read;
  // the settings are emptied so none keep their defaults.
  if (!ReadAt(file.get(), kSettingsValuesOffset, values, values.size())) {
    result.status = SettingsReadInfo::Status::kReadError;
    result.error = errno;
    settings_.clear();
    return false;
  }
  for (size_t i = 0; i < settings_.size(); ++i)
    settings_[i].value = GetInt32LE(values.data() + 4 * i);
  // Both known models list this key, so a successful read of one always sets the version; a value
  // of 100 gives 1.0.
  if (auto version = GetSetting(SkinId::FromUtf8("FIRMWARE_VERSION")))
    firmwareVersion_ = static_cast<float>(*version) / 100.0f;
  result.status = SettingsReadInfo::Status::kOk;
  return true;
}

std::vector<uint8_t> DeviceRecord::SettingsFileBytes() const {
  std::vector<uint8_t> out;
  out.reserve(kSettingsValuesOffset + 4 * settings_.size());
  PutTextField(out, headerText_);
  // The model name is written even when unknown, with no values after it.
  PutTextField(out, modelName_);
  for (const DeviceSetting& setting : settings_)
    PutInt32LE(out, setting.value);
  return out;
}

bool DeviceRecord::WriteSettingsFile(const std::string& path) const {
  return WriteFileAtomically(path, SettingsFileBytes());
}

bool DeviceRecord::CopyFrom(const DeviceRecord& other) {
  // An empty source is refused, and a copy from itself skips the assignment.
  if (other.settings_.empty())
    return false;
  if (&other != this)
    settings_ = other.settings_;
  return true;
}

std::optional<int32_t> DeviceRecord::GetSetting(const SkinId& key) const {
  for (const DeviceSetting& setting : settings_) {
    // Linear search; the first matching key wins.
    if (setting.key == key)
      return setting.value;
  }
  return std::nullopt;
}

bool DeviceRecord::SetSetting(const SkinId& key, int32_t value) {
  for (DeviceSetting& setting : settings_) {
    if (setting.key == key) {
      setting.value = value;
      return true;
    }
  }
  return false;
}

bool DeviceRecord::WriteTimeFile(const std::string& path, int32_t year, int32_t month, int32_t day,
                                 int32_t hour, int32_t minute, int32_t second) {
  // The formatted line is converted to the code page and written through the same
  // temporary-file-and-rename path as the settings file.
  const std::string line =
      Utf8ToCp1252(FormatTimeFileLine({year, month, day, hour, minute, second}));
  return WriteFileAtomically(path, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
}

}  // namespace vantor
