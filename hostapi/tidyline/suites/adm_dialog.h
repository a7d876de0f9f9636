// "ADM Dialog Suite" version 3: modal dialogs built from dialog templates.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"

namespace tl {

/// Called once the dialog's items exist, before the user sees it; returns 0.
/// [main-thread] The host calls it from inside Modal, on the thread that
/// called Modal.
using DialogInitProc = std::int32_t (*)(DialogRef dialog);

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct AdmDialogSuite {
  void (*reserved0[1])();
  /// Slot 1. Builds dialog template `resource` of `plugin` under `name`, runs
  /// `init`, and lets the user work until an item ends the dialog. Returns that
  /// item's id (1 is OK), or a value other than 1 when the dialog cannot run.
  std::int32_t (*Modal)(PluginRef plugin, const char* name, std::int32_t resource, std::int32_t options,
                        DialogInitProc init, void* userData);
  void (*reserved2_22[21])();
  /// Slot 23. The user data given to Modal.
  void* (*GetUserData)(DialogRef dialog);
  void (*reserved24_67[44])();
  /// Slot 68. The item with the given id, or null.
  ItemRef (*GetItem)(DialogRef dialog, std::int32_t id);
};

}  // namespace tl
