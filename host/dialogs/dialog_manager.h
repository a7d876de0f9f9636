// The host's dialog manager: builds modal dialogs from the plug-in's dialog
// templates, keeps the stack of open modal dialogs, delivers the user's
// actions to the items' notifiers, and hands out the handles the ADM Dialog
// and Item suites work on. Handles are never reused, so a handle to a dialog
// that has closed is recognised as stale instead of being followed.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/dialogs/dialog.h"
#include "host/dialogs/dialog_user.h"
#include "tidyline/suites/adm_dialog.h"

namespace host {

/// Item ids with a meaning of their own: OK ends a dialog with 1, Cancel and
/// closing the dialog with 2.
inline constexpr std::int32_t kOkItemId = 1;
inline constexpr std::int32_t kCancelItemId = 2;
/// What the modal call answers when the dialog cannot run: a reference that
/// names no plug-in, no plug-in resources (its library is closed), no such
/// template, an init procedure that failed, or modal dialogs nested deeper
/// than kMaxModalDepth.
inline constexpr std::int32_t kModalFailed = -1;
inline constexpr std::size_t kMaxModalDepth = 32;

/// The user in front of every dialog from now on. With none, nobody answers:
/// each dialog is closed as soon as it opens.
void SetDialogUser(std::shared_ptr<DialogUser> user);
std::shared_ptr<DialogUser> CurrentDialogUser();

/// The modal call: builds dialog template `resource` of `plugin`, runs
/// `init` (if any), then lets the user act until an item ends the dialog.
/// Returns that item's id, Cancel's for a closed dialog, or kModalFailed.
/// Never throws.
std::int32_t RunModal(tl::PluginRef plugin, const char* name, std::int32_t resource, tl::DialogInitProc init,
                      void* userData);

/// The open dialog or item a handle names; null for a null, unknown or stale one.
DialogState* FindDialog(tl::DialogRef ref);
ItemState* FindItem(tl::ItemRef ref, DialogState** owner = nullptr);

/// Why `action` cannot be performed in `dialog` (no such item, or one that
/// cannot be clicked); nullopt when it can.
std::optional<std::string> Refusal(const DialogState& dialog, const UserAction& action);

/// Performs what a user did in `dialog`; returns why it could not, if so.
std::optional<std::string> Perform(DialogState& dialog, const UserAction& action);

/// The host's own handling of an item's activation: OK and Cancel buttons end
/// their dialog with their id; other items do nothing.
void DefaultHandling(DialogState& dialog, const ItemState& item);

/// Ends `dialog` with `result` once the current activation returns.
void EndDialog(DialogState& dialog, std::int32_t result);

/// Modal dialogs open now, the outermost first.
std::size_t ModalDepth();
const DialogState* TopDialog();

/// Forgets the user and the recording of shown dialogs; part of ResetHost.
void ResetDialogManager();

}  // namespace host
