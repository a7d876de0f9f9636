// "ADM Item Suite" version 4: the items of an open dialog.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"

namespace tl {

/// Called when the user activates an item.
/// [main-thread] The host calls it from inside the dialog suite's Modal, on
/// the thread that called Modal.
using ItemNotifyProc = void (*)(ItemRef item, NotifierRef notifier);

/// Host font codes for SetFont.
inline constexpr std::int32_t kDialogFont = 0;
inline constexpr std::int32_t kPaletteFont = 2;

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct AdmItemSuite {
  void (*reserved0_9[10])();
  /// Slot 10. Installs the item's notifier, replacing the host's default one.
  void (*SetNotifyProc)(ItemRef item, ItemNotifyProc proc);
  void (*reserved11[1])();
  /// Slot 12. The host's own handling of an activation: OK and Cancel end the
  /// modal dialog with their id; other items do nothing.
  void (*DefaultNotify)(ItemRef item, NotifierRef notifier);
  void (*reserved13_22[10])();
  /// Slot 23. The dialog that holds the item.
  DialogRef (*GetDialog)(ItemRef item);
  void (*reserved24_27[4])();
  /// Slot 28. The plug-in that owns the item's dialog.
  PluginRef (*GetPluginRef)(ItemRef item);
  void (*reserved29_69[41])();
  /// Slot 70. Draws the item's text in host font `font`.
  void (*SetFont)(ItemRef item, std::int32_t font);
  void (*reserved71[1])();
  /// Slot 72. Replaces the item's text; the host copies it.
  void (*SetText)(ItemRef item, const char* text);
  void (*reserved73_85[13])();
  /// Slot 86. Sets the on/off state of a radio button or check box.
  void (*SetBooleanValue)(ItemRef item, std::int32_t on);
  /// Slot 87. Non-zero while the item is on.
  std::int32_t (*GetBooleanValue)(ItemRef item);
};

}  // namespace tl
