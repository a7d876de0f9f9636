// Choosing the SnapMode of one filter use: a held modifier key or the mode dialog.
#pragma once
#include "core/globals.h"
#include "tidyline/handles.h"
#include "tidyline/message.h"

namespace tidyline {

/// Settles the mode of one use of the filter in the message's parameters
/// block, making the block, seeded with `lastMode`, when it has none.
tl::ResultCode ChooseSnapMode(tl::HostMessage* message, SnapMode lastMode);
std::int32_t ModeDialogInit(tl::DialogRef dialog);
void ModeDialogOkNotify(tl::ItemRef item, tl::NotifierRef notifier);

}  // namespace tidyline
