/*
 * Shows the about box as a modal dialog whose init hands notifications of item 1 to PassToDefault
 * from the error report.
 */
#include "ui/about_dialog.h"

#include "shell/suites.h"
#include "ui/error_report.h"

namespace tidyline {

std::int32_t ShowAboutDialog(tl::HostMessage* message) {
  return AdmDialog()->Modal(message->plugin, kAboutDialogName, kAboutDialogId, 0, AboutDialogInit, nullptr);
}

std::int32_t AboutDialogInit(tl::DialogRef dialog) {
  AdmItem()->SetNotifyProc(AdmDialog()->GetItem(dialog, 1), PassToDefault);
  return 0;
}

}  // namespace tidyline
