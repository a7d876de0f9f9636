// The basic suite: carried by every message, it hands out all other suites.
#pragma once
#include <cstdint>

#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct BasicSuite {
  /// Slot 0. Looks up suite `name` at `version` and stores its function table
  /// in *suite. Returns 0, or a code (such as "S!Fd") with *suite untouched.
  /// The table belongs to the host and stays valid until the matching release.
  ResultCode (*AcquireSuite)(const char* name, std::int32_t version, const void** suite);
  /// Slot 1. Gives back one acquisition of suite `name` at `version`.
  ResultCode (*ReleaseSuite)(const char* name, std::int32_t version);
  /// Slot 2. Non-zero when the two NUL-terminated strings are equal.
  std::int32_t (*IsEqual)(const char* a, const char* b);
};

}  // namespace tl
