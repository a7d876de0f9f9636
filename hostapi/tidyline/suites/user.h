// "AI User Suite" version 5: numbers to and from text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tidyline/result.h"

namespace tl {

/// Size of the caller's buffer for a number's text: one length byte and at
/// most 255 characters.
inline constexpr std::size_t kUserTextSize = 256;

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct UserSuite {
  void (*reserved0_3[4])();
  /// Slot 4. Formats `value` with `decimals` decimal places into `text` as a
  /// length-prefixed string (one length byte, then at most 255 characters).
  /// `text` is the caller's and must hold kUserTextSize bytes.
  ResultCode (*NumberToText)(float value, std::int16_t decimals, unsigned char* text);
  /// Slot 5. Reads a number from the length-prefixed `text` into *value.
  ResultCode (*TextToNumber)(const unsigned char* text, float* value);
};

}  // namespace tl
