/*
 * Shows the about box modally with no user data; its init routine only passes the OK button's
 * notifications to the default handler.
 */
#include "ui/about_dialog.h"

#include "core/suites.h"
#include "tidyline/plugin_names.h"
#include "ui/error_report.h"

namespace tidyline {

std::int32_t ShowAboutDialog(tl::HostMessage* message) {
  return AdmDialog()->Modal(message->plugin, tl::kAboutDialogName, tl::kAboutDialogId, 0, AboutDialogInit, nullptr);
}

std::int32_t AboutDialogInit(tl::DialogRef dialog) {
  AdmItem()->SetNotifyProc(AdmDialog()->GetItem(dialog, tl::kOkItem), PassToDefault);
  return 0;
}

}  // namespace tidyline
