// The one remembered setting: the last SnapMode, kept in the host's
// preference store under kSettingsPrefix / kModeKey (tidyline/plugin_names.h).
// Both operations reach the store through an acquisition of their own.
#pragma once
#include "core/globals.h"
#include "tidyline/basic_suite.h"

namespace tidyline {

/// Reads the entry into `lastMode` (its low 16 bits); an absent entry, or a
/// store that cannot be had, leaves `lastMode` as it is.
tl::ResultCode ReadSettings(const tl::BasicSuite* basic, SnapMode& lastMode);
tl::ResultCode WriteSettings(const tl::BasicSuite* basic, SnapMode lastMode);

}  // namespace tidyline
