// The help dialog that explains the four modes and their keys.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"

namespace tidyline {

void HelpButtonNotify(tl::ItemRef item, tl::NotifierRef notifier);
std::int32_t HelpDialogInit(tl::DialogRef dialog);

}  // namespace tidyline
