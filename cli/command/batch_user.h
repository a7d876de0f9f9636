// The user in front of the plug-in's dialogs when nobody is: in the mode
// dialog it clicks the radio button of the mode asked for (if any) and OK;
// every other dialog (the error report, the about box) it closes with OK.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/dialogs/dialog_user.h"
#include "tidyline/plugin_names.h"

namespace tl::cli {

class BatchUser final : public host::DialogUser {
 public:
  explicit BatchUser(std::optional<tl::SnapMode> mode) : mode_(mode) {}

  void Opened(const host::DialogState& dialog) override;
  host::UserAction NextAction(const host::DialogState& dialog) override;
  void Refused(const host::DialogState& dialog, const host::UserAction& action, const std::string& reason) override;

  /// Sentences for what went wrong: a click the dialog refused.
  const std::string& Problem() const { return problem_; }

 private:
  std::optional<tl::SnapMode> mode_;
  bool picked_ = false;   // the mode's radio button was clicked in the open mode dialog
  bool refused_ = false;  // the dialog on top refused a click: close it
  int actions_ = 0;       // in the dialog on top; a dialog that never ends is closed
  std::string problem_;
};

}  // namespace tl::cli
