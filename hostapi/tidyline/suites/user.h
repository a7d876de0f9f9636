// "AI User Suite" version 5: numbers to and from text.
#pragma once
#include <cstdint>

#include "tidyline/result.h"

namespace tl {

struct UserSuite {
  void (*reserved0_3[4])();
  /// Slot 4. Formats `value` with `decimals` decimal places into `text` as a
  /// length-prefixed string (one length byte, then at most 255 characters).
  /// `text` is the caller's and must hold 256 bytes.
  ResultCode (*NumberToText)(float value, std::int16_t decimals, unsigned char* text);
  /// Slot 5. Reads a number from the length-prefixed `text` into *value.
  ResultCode (*TextToNumber)(const unsigned char* text, float* value);
};

}  // namespace tl
