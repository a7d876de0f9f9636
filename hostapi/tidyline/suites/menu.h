// "AI Menu Suite" version 7: the host's menus.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct MenuSuite {
  void (*reserved0_7[8])();
  /// Slot 8. Lets the host enable or disable the item by itself. `action`
  /// names what to update; the next six are conditions on the artwork, the
  /// selection and the document (0 means "no condition").
  ResultCode (*UpdateAutomatically)(MenuItemHandle item, std::int32_t action, std::int32_t ifInArtwork,
                                    std::int32_t ifNotInArtwork, std::int32_t ifSelected,
                                    std::int32_t ifNotSelected, std::int32_t ifTrue, std::int32_t ifNotTrue);
};

}  // namespace tl
