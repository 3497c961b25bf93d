#pragma once
// What vantor-inspect prints about one recording: the streams as the parse
// filter offers them and the telemetry as the player's parser reads it.
#include <ostream>
#include <string>

#include "playback/CRecordingProbe.h"
#include "telemetry/CTextData.h"

namespace vantor {

struct InspectedRecording {
  RecordingInfo info;
  CTextData telemetry;
};

// Loads `path` through the parse filter and reads its telemetry. False with a
// one-line reason in `error` when the player could not open it.
bool InspectRecording(const std::string& path, InspectedRecording& out, std::string& error);

void WriteJson(std::ostream& out, const InspectedRecording& rec);
void WriteSummary(std::ostream& out, const InspectedRecording& rec);
void WriteGpsCsv(std::ostream& out, const CTextData& data);
void WriteGSensorCsv(std::ostream& out, const CTextData& data);
// A GPX 1.1 track of the valid fixes, positions in decimal degrees.
void WriteGpx(std::ostream& out, const CTextData& data);

// A double with 17 significant digits, independent of the locale.
std::string FormatDouble(double v);

}  // namespace vantor
