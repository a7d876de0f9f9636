// The host's dialogs as real Win32 dialogs. Each modal dialog is created by
// the system's dialog manager from the plug-in's own template bytes (read
// from the loaded library), with the library as the instance that its
// pictures load from. The plug-in's init procedure runs in WM_INITDIALOG;
// a button's BN_CLICKED goes to the item's notifier or the host's default
// handling; on/off states, texts and fonts are the controls' own (BM_SETCHECK
// and BM_GETCHECK, WM_SETTEXT, WM_SETFONT); a dialog opened from a notifier
// is a nested modal dialog owned by the one below it. The user of the dialog
// manager is asked for one action at a time, and each click is posted to its
// control as a real click (BM_CLICK).
//
// A watcher (a test) may look at the windows before every action.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/dialogs/dialog_windows.h"

namespace host {

/// Looks at the dialogs on screen; the windows call it, and it may ask them
/// for a dialog's window and controls.
class Win32DialogWatcher {
 public:
  virtual ~Win32DialogWatcher() = default;
  /// `dialog` is on top and about to be handed to its user for the next
  /// action, its init procedure and every earlier action done; `first` the
  /// first time.
  virtual void BeforeAction(const DialogState& dialog, bool first) = 0;
};

class Win32DialogWindows final : public DialogWindows {
 public:
  Win32DialogWindows();
  ~Win32DialogWindows() override;
  Win32DialogWindows(const Win32DialogWindows&) = delete;
  Win32DialogWindows& operator=(const Win32DialogWindows&) = delete;

  /// Told before every action from now on; null for nobody. Not owned.
  void Watch(Win32DialogWatcher* watcher) { watcher_ = watcher; }

  /// The window (an HWND) of an open dialog, and the control of one of its
  /// items; null when it has none.
  void* Window(const DialogState& dialog) const;
  void* Control(const DialogState& dialog, const ItemState& item) const;
  /// The font (an HFONT) drawn for font code tl::kPaletteFont, once an item
  /// asked for it; else null.
  void* PaletteFont() const { return smallFont_; }

  /// Dialogs the system could not create or that ended wrongly, controls
  /// that ignored a click, dialogs below that still took input; each a
  /// sentence naming the dialog.
  const std::vector<std::string>& Problems() const { return problems_; }
  void ClearProblems() { problems_.clear(); }

  std::int32_t Run(DialogState& dialog, ModalRun& run) override;
  void Changed(const DialogState& dialog, const ItemState& item, ItemChange what) override;
  std::optional<bool> ShownOn(const DialogState& dialog, const ItemState& item) const override;
  void Ended(const DialogState& dialog) override;

  struct Open;  // one dialog on screen

 private:
  friend struct Win32DialogAccess;

  Open* Find(const DialogState& dialog) const;
  void* SmallFont(void* dialogFont);
  void Problem(const DialogState& dialog, const std::string& what);

  std::vector<Open*> open_;  // the modal stack, outermost first
  Win32DialogWatcher* watcher_ = nullptr;
  std::vector<std::string> problems_;
  void* smallFont_ = nullptr;      // HFONT for font code 2, made once
  void* smallFontBase_ = nullptr;  // the dialog font it was made from
};

}  // namespace host
