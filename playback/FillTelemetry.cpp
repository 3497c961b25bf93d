/*
 * Reads every telemetry record of the current recording into the series, one NextText call per
 * record, either from a text interface directly or from the player's current graph, which forwards
 * to the first overload.
 */
#include "playback/FillTelemetry.h"

#include <array>
#include <span>

#include "playback/CVideoPlayer.h"
#include "telemetry/TelemetryParser.h"

namespace vantor {

int FillTelemetry(IStreamText* text, CTextData& data) {
  data.Clear();
  if (text == nullptr)
    return 0;
  int records = 0;
  int failures = 0;
  std::array<char, kTextRecordSize> buffer{};
  for (;;) {
    // Each call gets a freshly cleared buffer with its full capacity as the size.
    buffer.fill(0);
    uint32_t size = static_cast<uint32_t>(buffer.size());
    uint32_t stamp = 0;
    const MediaResult r = text->NextText(buffer.data(), &size, &stamp);
    if (r == kTextNoMoreRecords)
      break;
    if (r != S_OK) {
      // Only consecutive failures count (reset on success): with three retries, the fourth failure
      // in a row ends the reading.
      if (++failures > kTelemetryRetries)
        break;
      continue;
    }
    failures = 0;
    // The reported length is capped at the buffer's size before parsing.
    const std::size_t length = std::min<std::size_t>(size, buffer.size());
    ParseTextRecord(std::span(reinterpret_cast<const uint8_t*>(buffer.data()), length),
                    static_cast<int32_t>(stamp), data);
    ++records;
  }
  return records;
}

int FillTelemetry(CVideoPlayer& player, CTextData& data) {
  CMediaGraph* graph = player.Graph();
  return FillTelemetry(graph != nullptr ? graph->StreamText() : nullptr, data);
}

}  // namespace vantor
