// "AI Preference Suite" version 2: the host's preference store.
#pragma once
#include <cstdint>

#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct PreferenceSuite {
  void (*reserved0_1[2])();
  /// Slot 2. Reads integer entry prefix/key into *value; an absent entry
  /// leaves *value as the caller set it and is not an error.
  ResultCode (*GetInteger)(const char* prefix, const char* key, std::int32_t* value);
  /// Slot 3. Writes integer entry prefix/key.
  ResultCode (*PutInteger)(const char* prefix, const char* key, std::int32_t value);
  /// Slot 4. Reads a real entry; a null prefix names the host's own preferences.
  ResultCode (*GetReal)(const char* prefix, const char* key, double* value);
};

}  // namespace tl
