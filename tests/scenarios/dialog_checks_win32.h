// What the Windows scenarios check of the real dialogs, before every action
// the user takes: each control shows what its item's model holds (on/off
// state, text, font, picture), and a picture of every dialog is saved as a
// PNG when it first shows.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "host/dialogs/win32/win32_dialogs.h"

namespace scenarios {

class DialogChecks final : public host::Win32DialogWatcher {
 public:
  explicit DialogChecks(const host::Win32DialogWindows& windows) : windows_(windows) {}

  /// Pictures go to `folder` as PREFIX-NN-NAME.png, NN counting the dialogs
  /// shown since this call; an empty folder saves none.
  void SavePictures(std::filesystem::path folder, std::string prefix);
  /// The pictures saved, in the order the dialogs showed.
  const std::vector<std::filesystem::path>& Pictures() const { return pictures_; }

  /// Disagreements between controls and models, and pictures that could not
  /// be saved; each a sentence naming the dialog.
  const std::vector<std::string>& Problems() const { return problems_; }
  void ClearProblems() { problems_.clear(); }

  void BeforeAction(const host::DialogState& dialog, bool first) override;

 private:
  void CompareWithModel(const host::DialogState& dialog);
  void TakePicture(const host::DialogState& dialog);
  void Problem(const host::DialogState& dialog, const std::string& what);

  const host::Win32DialogWindows& windows_;
  std::filesystem::path pictureFolder_;
  std::string picturePrefix_;
  int pictureCount_ = 0;
  std::vector<std::filesystem::path> pictures_;
  std::vector<std::string> problems_;
};

}  // namespace scenarios
