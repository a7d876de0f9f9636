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
// After the init procedure, and before every action, the controls are
// compared with the dialog's model; any difference is kept as a problem.
// With a picture folder set, a picture of every dialog is saved as a PNG
// when it first shows.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/dialogs/dialog_windows.h"

namespace host {

class Win32DialogWindows final : public DialogWindows {
 public:
  Win32DialogWindows();
  ~Win32DialogWindows() override;
  Win32DialogWindows(const Win32DialogWindows&) = delete;
  Win32DialogWindows& operator=(const Win32DialogWindows&) = delete;

  /// Pictures go to `folder` as PREFIX-NN-NAME.png, NN counting the dialogs
  /// shown since this call; an empty folder saves none.
  void SavePictures(std::filesystem::path folder, std::string prefix);
  /// The pictures saved, in the order the dialogs showed.
  const std::vector<std::filesystem::path>& Pictures() const { return pictures_; }

  /// Disagreements between controls and models, dialogs the system could
  /// not create, clicks a control ignored, pictures that could not be saved;
  /// each a sentence naming the dialog.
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
  void* Control(const DialogState& dialog, const ItemState& item) const;
  void* SmallFont(void* dialogFont);
  void Problem(const DialogState& dialog, const std::string& what);
  void CompareWithModel(const Open& open);
  void TakePicture(const Open& open);

  std::vector<Open*> open_;  // the modal stack, outermost first
  std::filesystem::path pictureFolder_;
  std::string picturePrefix_;
  int pictureCount_ = 0;
  std::vector<std::filesystem::path> pictures_;
  std::vector<std::string> problems_;
  void* smallFont_ = nullptr;      // HFONT for font code 2, made once
  void* smallFontBase_ = nullptr;  // the dialog font it was made from
};

}  // namespace host
