#pragma once
// Reads the telemetry of the recording just opened into the series the
// gauges, the G-sensor window and the map read.
#include "playback/IStreamText.h"
#include "telemetry/CTextData.h"

namespace vantor {

class CVideoPlayer;

// Consecutive results other than S_OK and "no more records" tolerated before
// the reading ends with the records read so far.
inline constexpr int kTelemetryRetries = 3;

// Empties `data`, then reads every record through `text` until it reports
// that none is left. Without a text interface the series stay empty.
// Returns the number of records read.
int FillTelemetry(IStreamText* text, CTextData& data);
// The same from the player's current graph.
int FillTelemetry(CVideoPlayer& player, CTextData& data);

}  // namespace vantor
