// "AI Filter Suite" version 2: entries of the host's filter menu.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tl {

/// Menu texts of one filter, both length-prefixed; the host copies them.
struct FilterMenuText {
  unsigned char* category;
  unsigned char* title;
};

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct FilterSuite {
  /// Slot 0. Installs a filter for `plugin` under `name` and stores its handle
  /// in *filter. The handle stays valid until the plug-in is unloaded for good.
  ResultCode (*AddFilter)(PluginRef plugin, const char* name, const FilterMenuText* text,
                          std::int32_t options, FilterHandle* filter);
  void (*reserved1_5[5])();
  /// Slot 6. The menu item through which the user chooses the filter.
  ResultCode (*GetFilterMenuItem)(FilterHandle filter, MenuItemHandle* item);
};

}  // namespace tl
