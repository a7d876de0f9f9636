// The modifier keys the user holds, as the plug-in reads them through the
// keyboard state of user32 when the filter is chosen.
#pragma once

namespace host {

struct ModifierKeys {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool windows = false;  // the left Windows key
};

/// Sets the keyboard state so that exactly these modifier keys are down.
void SetModifierKeys(ModifierKeys keys);

}  // namespace host
