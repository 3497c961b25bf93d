#pragma once
// The parse filter's text interface: the telemetry records of the loaded
// recording, one per call, in time order.
#include <cstdint>

#include "playback/MediaResult.h"

namespace vantor {

class IStreamText {
 public:
  virtual ~IStreamText() = default;
  // The player always passes 1; the value is kept but changes nothing.
  virtual void SetTextOption(uint8_t option) = 0;
  // `buffer` holds `*size` bytes (the player passes 1024 cleared bytes). On
  // S_OK the buffer holds the next record followed by a zero byte, `*size` its
  // length and `*stamp` its time in milliseconds; kTextNoMoreRecords when
  // every record has been handed out; E_POINTER for a missing argument.
  virtual MediaResult NextText(char* buffer, uint32_t* size, uint32_t* stamp) = 0;
};

}  // namespace vantor
