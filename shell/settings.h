// The one remembered setting: the last SnapMode, under "Tidyline" / "mode".
#pragma once
#include "tidyline/message.h"

namespace tidyline {

inline constexpr char kSettingsPrefix[] = "Tidyline";
inline constexpr char kModeKey[] = "mode";

/// Installs the filters, then reads the last mode.
tl::ResultCode ReadSettings(tl::HostMessage* message);
tl::ResultCode WriteSettings(tl::HostMessage* message);

}  // namespace tidyline
