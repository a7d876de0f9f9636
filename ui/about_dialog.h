// The about box.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/message.h"

namespace tidyline {

// Resource id of the about box, the same number as kErrorMessageList in error_report.h.
inline constexpr int kAboutDialogId = 16050;
inline constexpr char kAboutDialogName[] = "About Dialog";

std::int32_t ShowAboutDialog(tl::HostMessage* message);
std::int32_t AboutDialogInit(tl::DialogRef dialog);

}  // namespace tidyline
