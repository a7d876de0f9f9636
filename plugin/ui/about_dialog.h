// The about box.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/message.h"

namespace tidyline {

std::int32_t ShowAboutDialog(tl::HostMessage* message);
std::int32_t AboutDialogInit(tl::DialogRef dialog);

}  // namespace tidyline
