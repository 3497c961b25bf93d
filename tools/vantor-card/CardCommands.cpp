/*
 * Implements the four vantor-card commands on top of DeviceRecord. Show reads a settings file and
 * prints it as a listing or as JSON. New writes a model's default settings, and Set reads a valid
 * file, changes one integer setting and writes the file back. Time writes a time file whose name
 * comes from --name or from a resource pack's configuration. Read failures pass through
 * ReadProblem, which turns a SettingsReadInfo status into one line on stderr via Fail. The
 * commands index `positional` directly, so they rely on the caller having checked the argument
 * counts.
 */
#include "CardCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "device/CardFile.h"
#include "device/DeviceRecord.h"
#include "device/TimeFile.h"
#include "skin/AppConfig.h"
#include "skin/ResourcePack.h"

namespace vantor::card {
namespace {

// Returns kExitFailure after printing, so a command can report and exit in one `return Fail(...)`.
int Fail(const std::string& line) {
  std::fprintf(stderr, "vantor-card: %s\n", line.c_str());
  return kExitFailure;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// One line saying what is wrong with a settings file that did not read.
std::string ReadProblem(const std::string& path, const SettingsReadInfo& info,
                        const DeviceRecord& record) {
  // Only kWrongLength leaves the switch and gets the longer description below; every other status
  // returns at once.
  switch (info.status) {
    case SettingsReadInfo::Status::kCannotOpen:
      return path + ": cannot open: " + std::strerror(info.error);
    case SettingsReadInfo::Status::kReadError:
      return path + ": read error: " + std::strerror(info.error);
    case SettingsReadInfo::Status::kWrongLength:
      break;
    case SettingsReadInfo::Status::kOk:
      return path + ": ok";
  }
  // The wrong-length line names the model the record holds next to expectedSize. For example, a
  // 100-byte file holding model "Q", which is not known, gives `F: wrong length: 100 bytes, but
  // unknown model "Q" needs N`.
  std::string model =
      record.modelName().empty() ? "no model name" : "model " + Quoted(record.modelName());
  if (!record.modelName().empty() && !DeviceRecord::IsKnownModel(record.modelName()))
    model = "unknown " + model;
  return path + ": wrong length: " + std::to_string(info.fileSize) + " bytes, but " + model +
         " needs " + std::to_string(info.expectedSize);
}

// The firmware version as its shortest decimal form ("1.23", not the
// float's binary expansion).
double ShortestDecimal(float value) {
  // to_chars with no precision writes the shortest text that reads back as the same float, and 32
  // chars is more than any float needs. Parsing that text as a double keeps 1.23f as 1.23 in the
  // JSON output, where a plain widening would give 1.2300000190734863.
  char text[32];
  const auto printed = std::to_chars(text, text + sizeof text, value);
  double out = 0.0;
  std::from_chars(text, printed.ptr, out);
  return out;
}

// The whole string must be consumed, so "12x" and "" fail. A leading '+' or a space fails as well,
// while '-' is accepted. An out-of-range value such as "2147483648" makes from_chars report
// result_out_of_range and gives nullopt.
std::optional<int32_t> ParseInt32(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end)
    return std::nullopt;
  return value;
}

// Reads FILE for the commands that need a valid one; prints why it is not.
bool ReadValid(const std::string& path, DeviceRecord& record) {
  // Set uses this check, so a file that does not read as valid is never rewritten.
  SettingsReadInfo info;
  if (record.ReadSettingsFile(path, &info))
    return true;
  Fail(ReadProblem(path, info, record));
  return false;
}

// Keys are left-aligned in a 22-character column, so the values line up for keys up to that
// length.
void PrintListing(const std::string& path, const DeviceRecord& record, bool valid) {
  std::printf("file:      %s\n", path.c_str());
  std::printf("header:    %s\n", Quoted(record.headerText()).c_str());
  std::printf("model:     %s\n", Quoted(record.modelName()).c_str());
  std::printf("firmware:  %g\n", ShortestDecimal(record.firmwareVersion()));
  std::printf("settings:  %zu\n", record.settings().size());
  for (const DeviceSetting& s : record.settings())
    std::printf("  %-22s %d\n", s.key.utf8().c_str(), s.value);
  std::printf("valid:     %s\n", valid ? "yes" : "no");
}

// Used only in New's error message, as "a, b, c", in the order KnownModels returns them.
std::string KnownModelList() {
  std::string out;
  for (std::string_view model : DeviceRecord::KnownModels())
    out += (out.empty() ? "" : ", ") + std::string(model);
  return out;
}

}  // namespace

int Show(const Options& options) {
  const std::string& path = options.positional[0];
  DeviceRecord record;
  SettingsReadInfo info;
  // A wrong-length file still fills `record` with what was read, and that is printed below. Only
  // open and read errors stop here.
  const bool valid = record.ReadSettingsFile(path, &info);
  if (info.status == SettingsReadInfo::Status::kCannotOpen ||
      info.status == SettingsReadInfo::Status::kReadError)
    return Fail(ReadProblem(path, info, record));

  // What was read is shown even when the file is broken; the exit code and
  // the error line say that it is.
  if (options.json) {
    nlohmann::ordered_json doc;
    doc["header"] = record.headerText();
    doc["model"] = record.modelName();
    doc["firmwareVersion"] = ShortestDecimal(record.firmwareVersion());
    doc["settings"] = nlohmann::ordered_json::array();
    for (const DeviceSetting& s : record.settings())
      doc["settings"].push_back({s.key.utf8(), s.value});
    doc["valid"] = valid;
    std::cout << doc.dump(2) << "\n";
  } else {
    PrintListing(path, record, valid);
  }
  // The output is flushed before the error line that may go to stderr just after it.
  std::cout.flush();
  // A broken file exits with failure after its listing, and the reason follows as one line on
  // stderr.
  return valid ? kExitOk : Fail(ReadProblem(path, info, record));
}

int New(const Options& options) {
  const std::string& model = options.positional[0];
  const std::string& path = options.positional[1];
  DeviceRecord record;
  // SetupForModel rejects model names it does not know, and nothing is written in that case.
  if (!record.SetupForModel(model))
    return Fail("unknown model " + Quoted(model) + " (known: " + KnownModelList() + ")");
  if (!record.WriteSettingsFile(path))
    return Fail(path + ": cannot write the settings file");
  std::printf("wrote %s for %s\n", path.c_str(), model.c_str());
  return kExitOk;
}

int Set(const Options& options) {
  const std::string& path = options.positional[0];
  const std::string& key = options.positional[1];
  const std::string& valueText = options.positional[2];
  DeviceRecord record;
  if (!ReadValid(path, record))
    return kExitFailure;
  // The value is parsed after the file has read, so a bad file is reported before a bad value.
  const std::optional<int32_t> value = ParseInt32(valueText);
  if (!value)
    return Fail("bad value " + Quoted(valueText) + ": expected a signed 32-bit decimal integer");
  // SetSetting fails when the file's model has no setting with this key. The file is then left
  // untouched.
  if (!record.SetSetting(SkinId::FromUtf8(key), *value))
    return Fail(path + ": model " + Quoted(record.modelName()) + " has no setting " + Quoted(key));
  if (!record.WriteSettingsFile(path))
    return Fail(path + ": cannot write the settings file");
  std::printf("%s: %s = %d\n", path.c_str(), key.c_str(), *value);
  return kExitOk;
}

int Time(const Options& options) {
  const std::string& dir = options.positional[0];
  ClockTime when;
  // main has checked that the count is 1 (DIR only) or 7 (DIR plus six fields).
  if (options.positional.size() == 7) {
    // The pointers follow the order of positional[1..6]: year, month, day, hour, minute, second.
    int32_t* fields[] = {&when.year, &when.month,  &when.day,
                         &when.hour, &when.minute, &when.second};
    for (size_t i = 0; i < 6; ++i) {
      const std::optional<int32_t> v = ParseInt32(options.positional[i + 1]);
      if (!v)
        return Fail("not a number: " + Quoted(options.positional[i + 1]));
      *fields[i] = *v;
    }
    if (!IsValidClockTime(when))
      return Fail("not a valid date and time: " + FormatTimeFileLine(when) +
                  " (year 1980-2107, a real calendar day, hours 0-23, minutes and seconds 0-59)");
  } else {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
      return Fail("cannot read the local time");
    // tm_year counts from 1900 and tm_mon from 0. tm_sec can be 60 on a leap second, so it is
    // capped to 59, the highest second the time check allows.
    when = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
  }

  std::string name;
  if (options.name) {
    name = *options.name;
    if (name.empty())
      return Fail("--name is empty");
  } else {
    // Without --pack, the pack is looked for in the executable's own directory under
    // kPackFileName.
    const std::filesystem::path packPath =
        options.pack ? std::filesystem::path(*options.pack)
                     : std::filesystem::path(ExecutableDirectory()) / kPackFileName;
    ResourcePack pack;
    if (!pack.LoadFile(packPath))
      return Fail(packPath.string() + ": cannot load the resource pack (use --name or --pack)");
    AppConfig config;
    // The configuration is read with the pack's folder as the module directory.
    config.SetModuleDirectory(packPath.parent_path().string());
    if (!config.LoadConfiguration(pack)) {
      // Only the first of the configuration's problems is shown.
      const std::string why = config.problems().empty() ? "" : ": " + config.problems().front();
      return Fail(packPath.string() + ": no usable configuration" + why);
    }
    name = config.timeFileName();
  }

  const std::string path = CardFilePath(dir, name);
  // The file goes into DIR under the configured name, through CardFilePath.
  if (!DeviceRecord::WriteTimeFile(path, when.year, when.month, when.day, when.hour, when.minute,
                                   when.second))
    return Fail(path + ": cannot write the time file");
  std::printf("wrote %s: %s\n", path.c_str(), FormatTimeFileLine(when).c_str());
  return kExitOk;
}

}  // namespace vantor::card
