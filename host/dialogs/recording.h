// What each dialog showed the user: a snapshot taken once its init procedure
// has run, and the result it ended with. Kept in the order the dialogs
// opened, so that a test or tool can see exactly what the user was shown.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/dialogs/dialog.h"

namespace host {

struct ShownItem {
  std::int32_t id = 0;
  ItemKind kind = ItemKind::kOther;
  std::string text;
  std::int32_t font = kDefaultFont;
  bool on = false;
  std::optional<std::uint16_t> picture;
};

struct ShownDialog {
  std::string name;  // the name the plug-in ran it under
  std::int32_t resource = 0;
  std::string caption;
  std::string fontName;  // the template's font
  std::uint16_t fontSize = 0;
  std::vector<ShownItem> items;  // template order
  /// The id it ended with; empty while it is still open.
  std::optional<std::int32_t> result;
  /// Counts the dialogs opened since the host started, from 1.
  std::uint64_t serial = 0;

  /// The first item with `id`, or null.
  const ShownItem* Item(std::int32_t id) const;
};

/// A snapshot of `dialog` as it stands.
ShownDialog Snapshot(const DialogState& dialog);

/// Every dialog shown since the recording was last cleared, oldest first.
const std::vector<ShownDialog>& ShownDialogs();
/// The dialogs shown under `name`, oldest first.
std::vector<ShownDialog> ShownDialogsNamed(const std::string& name);
void ClearShownDialogs();

/// Used by the dialog manager: appends a snapshot, returning its serial, and
/// later stores the result of that dialog.
std::uint64_t RecordShown(const DialogState& dialog);
void RecordResult(std::uint64_t serial, std::int32_t result);

}  // namespace host
