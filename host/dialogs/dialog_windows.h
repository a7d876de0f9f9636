// The window side of the host's dialogs. Without a window system the dialog
// manager runs each modal dialog as its model alone and asks the user for one
// action after another. With one (real Win32 dialogs on Windows), the window
// system shows the dialog and runs its event loop, turns the controls'
// notifications into the same actions on the model, and shows every change
// that the plug-in or the user makes to an item. The ADM suites are the same
// code either way.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "host/dialogs/dialog.h"
#include "host/dialogs/dialog_user.h"

namespace host {

/// One modal run as the dialog manager carries it out. A window system calls
/// Init, then Shown, then Finished, in that order.
class ModalRun {
 public:
  virtual ~ModalRun() = default;
  /// Runs the plug-in's init procedure; the items must exist by then. False
  /// when it failed: the dialog ends with kModalFailed and is never shown.
  virtual bool Init() = 0;
  /// The dialog is on screen: it is recorded and its user told.
  virtual void Shown() = 0;
  /// The user in front of the dialog (valid after Shown); null when nobody
  /// answers, in which case the dialog is closed at once.
  virtual DialogUser* User() = 0;
  /// The dialog has ended with `result`.
  virtual void Finished(std::int32_t result) = 0;
};

enum class ItemChange : std::uint8_t { kText, kFont, kOn };

class DialogWindows {
 public:
  virtual ~DialogWindows() = default;
  /// Shows `dialog` and runs it until it ends; answers its result, or
  /// kModalFailed when it could not run.
  virtual std::int32_t Run(DialogState& dialog, ModalRun& run) = 0;
  /// `what` changed in `item`'s model; its control shows it.
  virtual void Changed(const DialogState& dialog, const ItemState& item, ItemChange what) = 0;
  /// The on/off state that `item`'s control shows; nullopt when the dialog
  /// has no window (yet).
  virtual std::optional<bool> ShownOn(const DialogState& dialog, const ItemState& item) const = 0;
  /// The model has ended `dialog`: its window closes once the notification
  /// being handled returns.
  virtual void Ended(const DialogState& dialog) = 0;
};

/// The window system that shows every dialog from now on; null for none. A
/// host reset leaves it in place: it belongs to the platform, not a session.
void SetDialogWindows(std::shared_ptr<DialogWindows> windows);
DialogWindows* CurrentDialogWindows();

}  // namespace host
