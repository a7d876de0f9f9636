/*
 * Settles the SnapMode of one filter use and stores it in the message's parameters block, a host
 * memory handle whose block starts with the mode. ChooseSnapMode makes and seeds the block when
 * the message has none, then lets held modifier keys decide. Otherwise it runs the modal mode
 * dialog with the handle as user data. ModeDialogInit turns on the radio button of the stored
 * mode, and ModeDialogOkNotify writes the chosen button back into the block while the dialog is
 * still open. On any other closing item the block goes back to its value from before the dialog.
 */
#include "ui/mode_dialog.h"

#include "core/suites.h"
#include "tidyline/plugin_names.h"
#include "ui/help_dialog.h"
#include "ui/keyboard.h"

namespace tidyline {

namespace {

SnapMode* ModeBlock(tl::MemoryHandle parameters) { return static_cast<SnapMode*>(*parameters); }

// A held modifier key settles the mode without the dialog, unless Alt and a
// Windows key are held together, which always asks.
bool TakeModeFromKeys(SnapMode* mode) {
  if (IsKeyDown(kKeyAlt) && IsKeyDown(kKeyWindows)) return false;
  // Later tests overwrite earlier ones: Windows wins over Shift over Alt over Control.
  if (IsKeyDown(kKeyControl)) *mode = kModeCollapseOnly;
  if (IsKeyDown(kKeyAlt)) *mode = kModeDominantAxis;
  if (IsKeyDown(kKeyShift)) *mode = kModeConstrainAngle;
  if (IsKeyDown(kKeyWindows)) *mode = kModeHorizontalVertical;
  // The keys are read again here rather than reusing the tests above; with Shift and Control held,
  // Control writes 4, Shift overwrites it with 2, and this returns true.
  return IsKeyDown(kKeyAlt) || IsKeyDown(kKeyControl) || IsKeyDown(kKeyShift) || IsKeyDown(kKeyWindows);
}

}  // namespace

tl::ResultCode ChooseSnapMode(tl::HostMessage* message, SnapMode lastMode) {
  if (message->parameters == nullptr) {
    const tl::ResultCode result = MdMemory()->NewHandle(sizeof(SnapMode), &message->parameters);
    if (result != tl::kNoError) return result;
    // A successful call that still yields no handle or no block counts as out of memory.
    if (message->parameters == nullptr || *message->parameters == nullptr) return tl::kOutOfMemory;
    *ModeBlock(message->parameters) = lastMode;
  } else if (*message->parameters == nullptr) {
    return tl::kOutOfMemory;
  }

  if (TakeModeFromKeys(ModeBlock(message->parameters))) return tl::kNoError;

  // The OK notifier writes into the block while the dialog runs, so any item other than OK
  // restores this value and reports a cancel.
  const SnapMode saved = *ModeBlock(message->parameters);
  const std::int32_t item = AdmDialog()->Modal(message->plugin, tl::kModeDialogName, tl::kModeDialogId, 0, ModeDialogInit,
                                               message->parameters);
  if (item == tl::kOkItem) return tl::kNoError;
  *ModeBlock(message->parameters) = saved;
  return tl::kUserCancelled;
}

std::int32_t ModeDialogInit(tl::DialogRef dialog) {
  const tl::AdmDialogSuite* dialogs = AdmDialog();
  const tl::AdmItemSuite* items = AdmItem();
  const auto parameters = static_cast<tl::MemoryHandle>(dialogs->GetUserData(dialog));
  const auto mode = static_cast<std::uint16_t>(*ModeBlock(parameters));
  items->SetNotifyProc(dialogs->GetItem(dialog, tl::kOkItem), ModeDialogOkNotify);
  for (SnapMode m = kModeHorizontalVertical; m <= kModeCollapseOnly; ++m)
    items->SetBooleanValue(dialogs->GetItem(dialog, tl::ModeRadioItem(m)), mode == m ? 1 : 0);
  items->SetNotifyProc(dialogs->GetItem(dialog, tl::kModeHelpItem), HelpButtonNotify);
  return 0;
}

void ModeDialogOkNotify(tl::ItemRef item, tl::NotifierRef notifier) {
  const tl::AdmDialogSuite* dialogs = AdmDialog();
  const tl::AdmItemSuite* items = AdmItem();
  const tl::DialogRef dialog = items->GetDialog(item);
  const auto parameters = static_cast<tl::MemoryHandle>(dialogs->GetUserData(dialog));
  items->DefaultNotify(item, notifier);
  // Mode 1 is also what OK yields with no radio button on; the highest id wins.
  SnapMode mode = kModeHorizontalVertical;
  for (SnapMode m = kModeConstrainAngle; m <= kModeCollapseOnly; ++m)
    if (items->GetBooleanValue(dialogs->GetItem(dialog, tl::ModeRadioItem(m)))) mode = m;
  *ModeBlock(parameters) = mode;
}

}  // namespace tidyline
