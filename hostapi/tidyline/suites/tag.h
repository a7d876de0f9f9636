// "AI Tag Suite" version 2: named values attached to art.
#pragma once

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct TagSuite {
  /// Slot 0. Sets tag `name` of `type` on the art to the NUL-terminated `value`,
  /// replacing any tag of that name. The host copies the strings.
  ResultCode (*SetTag)(ArtHandle art, const char* name, const char* type, const char* value);
};

}  // namespace tl
