// "ADM Basic Suite" version 2: string lists and alerts.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct AdmBasicSuite {
  /// Slot 0. Reads entry `index` of the plug-in's string list `list` (string
  /// resource list + index) as NUL-terminated text into `buffer`, which holds
  /// `size` bytes; longer texts are cut. An absent entry reads as "".
  ResultCode (*GetIndexString)(PluginRef plugin, std::int32_t list, std::int32_t index, char* buffer,
                               std::int32_t size);
  void (*reserved1_2[2])();
  /// Slot 3. Shows `text` to the user and waits until it is dismissed.
  void (*MessageAlert)(const char* text);
};

}  // namespace tl
