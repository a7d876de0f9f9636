#include "command/batch_user.h"

#include "host/dialogs/dialog_manager.h"

namespace tl::cli {

namespace {
// No dialog of the plug-in needs more than a couple of clicks; one that is
// still open after this many is closed rather than clicked forever.
constexpr int kMostActions = 8;
}  // namespace

void BatchUser::Opened(const host::DialogState& dialog) {
  (void)dialog;
  picked_ = false;
  refused_ = false;
  actions_ = 0;
}

host::UserAction BatchUser::NextAction(const host::DialogState& dialog) {
  if (refused_ || ++actions_ > kMostActions) return host::UserAction::Close();
  if (dialog.name == kModeDialogName && mode_ && !picked_) {
    picked_ = true;
    return host::UserAction::Click(tl::ModeRadioItem(*mode_));
  }
  return host::UserAction::Click(tl::kOkItem);
}

void BatchUser::Refused(const host::DialogState& dialog, const host::UserAction& action, const std::string& reason) {
  (void)action;
  refused_ = true;
  problem_ = "the dialog \"" + dialog.name + "\" refused a click: " + reason;
}

}  // namespace tl::cli
