// Choosing the SnapMode of one filter use: a held modifier key or the mode dialog.
#pragma once
#include "tidyline/handles.h"
#include "tidyline/message.h"

namespace tidyline {

inline constexpr int kModeDialogId = 16100;
inline constexpr char kModeDialogName[] = "Tidyline dialog";

tl::ResultCode ChooseSnapMode(tl::HostMessage* message);
std::int32_t ModeDialogInit(tl::DialogRef dialog);
void ModeDialogOkNotify(tl::ItemRef item, tl::NotifierRef notifier);

}  // namespace tidyline
