// DeviceRecord: the dashcam settings of the card in use, and the binary
// settings file on the card that holds them.
//
// Settings file (little-endian, no padding):
//   0   32 bytes  header text, Windows-1252, zero-ended and zero-padded
//   32  32 bytes  model name, same encoding
//   64  4 * N     one signed 32-bit value per setting of the model, in order
// The file is exactly 64 + 4 * N bytes, N being the number of settings the
// model name defines (8 for the known models, 0 for any other name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skin/SkinId.h"

namespace vantor {

inline constexpr size_t kSettingsTextFieldSize = 32;
// The longest text a field holds: one byte stays for the terminating zero.
inline constexpr size_t kSettingsTextMaxLength = kSettingsTextFieldSize - 1;
inline constexpr size_t kSettingsValuesOffset = 2 * kSettingsTextFieldSize;

struct DeviceSetting {
  SkinId key;  // upper-case words joined by "_", e.g. "AV_VIDEO_QUALITY"
  int32_t value = 0;
};

// What a settings file read found, for callers that explain a failure.
struct SettingsReadInfo {
  enum class Status { kOk, kCannotOpen, kReadError, kWrongLength };
  Status status = Status::kCannotOpen;
  int error = 0;              // errno of a failed open or read
  uint64_t fileSize = 0;      // bytes in the file
  uint64_t expectedSize = 0;  // 64 + 4 * settings of the model read
};

class DeviceRecord {
 public:
  // The models this player knows; each defines the same eight settings.
  static bool IsKnownModel(std::string_view modelName);
  static std::span<const std::string_view> KnownModels();

  // Empties the settings, takes the model name and appends the model's
  // settings with their defaults. An empty name or one longer than 31
  // characters changes nothing and returns false; an unknown name is kept
  // with no settings and returns false.
  bool SetupForModel(std::string_view modelName);

  // Reads the settings file. A file that cannot be opened leaves the record
  // as it was. Otherwise the settings are emptied, a header text of 1 to 31
  // characters replaces the current one, the model name is set up, and the
  // values are taken when the file length fits the model; on a wrong length
  // the settings stay empty and the result is false.
  bool ReadSettingsFile(const std::string& path, SettingsReadInfo* info = nullptr);

  // Writes the settings file (header, model name, values in list order),
  // replacing an old one only once the new one is complete on the medium.
  bool WriteSettingsFile(const std::string& path) const;
  // The bytes WriteSettingsFile writes. Texts longer than 31 bytes in the
  // code page are cut to 31 bytes.
  std::vector<uint8_t> SettingsFileBytes() const;

  // Replaces the settings by a copy of the other record's settings. False,
  // changing nothing, when the other record has none. Header text, model
  // name and firmware version stay.
  bool CopyFrom(const DeviceRecord& other);

  std::optional<int32_t> GetSetting(const SkinId& key) const;
  // Changes an existing setting; false (adding nothing) for an unknown key.
  bool SetSetting(const SkinId& key, int32_t value);
  // Empties the settings; header text, model name and firmware version stay.
  void ClearSettings() { settings_.clear(); }

  // Writes the time file: "YYYY MM DD hh mm ss" with no line end, replacing
  // an old one only once the new one is complete. False when it cannot be
  // written.
  static bool WriteTimeFile(const std::string& path, int32_t year, int32_t month, int32_t day,
                            int32_t hour, int32_t minute, int32_t second);

  const std::string& headerText() const { return headerText_; }
  void SetHeaderText(std::string utf8) { headerText_ = std::move(utf8); }
  const std::string& modelName() const { return modelName_; }
  // "FIRMWARE_VERSION" / 100, set when a settings file is read.
  float firmwareVersion() const { return firmwareVersion_; }
  const std::vector<DeviceSetting>& settings() const { return settings_; }

 private:
  std::string headerText_;  // UTF-8
  std::string modelName_;   // UTF-8
  float firmwareVersion_ = 0.0f;
  std::vector<DeviceSetting> settings_;
};

}  // namespace vantor
