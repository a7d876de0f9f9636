/*
 * Keeps one process-wide list of dialog snapshots: RecordShown appends a copy of a dialog's model
 * under the next serial, and RecordResult later finds that entry by serial to store how the dialog
 * ended. Readers get the list itself, or copies filtered by name.
 */
#include "host/dialogs/recording.h"

namespace host {

namespace {
std::vector<ShownDialog>& Shown() {
  static std::vector<ShownDialog> shown;
  return shown;
}
}  // namespace

const ShownItem* ShownDialog::Item(std::int32_t id) const {
  for (const ShownItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

ShownDialog Snapshot(const DialogState& dialog) {
  ShownDialog shown;
  shown.name = dialog.name;
  shown.resource = dialog.resource;
  shown.caption = dialog.layout.caption;
  shown.fontName = dialog.layout.fontName;
  shown.fontSize = dialog.layout.fontSize;
  for (const ItemState& item : dialog.items)
    shown.items.push_back(ShownItem{item.id, item.kind, item.text, item.font, item.on, item.picture});
  return shown;
}

const std::vector<ShownDialog>& ShownDialogs() { return Shown(); }

std::vector<ShownDialog> ShownDialogsNamed(const std::string& name) {
  std::vector<ShownDialog> named;
  for (const ShownDialog& dialog : Shown())
    if (dialog.name == name) named.push_back(dialog);
  return named;
}

void ClearShownDialogs() { Shown().clear(); }

std::uint64_t RecordShown(const DialogState& dialog) {
  // This is never reset by ClearShownDialogs, so a serial handed out before a clear cannot match a
  // later dialog's entry.
  static std::uint64_t serial = 0;
  ShownDialog& shown = Shown().emplace_back(Snapshot(dialog));
  shown.serial = ++serial;
  return shown.serial;
}

// Scans from the newest entry backward; a serial no longer in the list leaves it unchanged.
void RecordResult(std::uint64_t serial, std::int32_t result) {
  // The recording may have been cleared while the dialog was open.
  for (auto it = Shown().rbegin(); it != Shown().rend(); ++it)
    if (it->serial == serial) {
      it->result = result;
      return;
    }
}

}  // namespace host
