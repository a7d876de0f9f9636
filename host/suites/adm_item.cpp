// ADM Item: the items of the open dialogs. Every operation accepts a null or
// stale item (one whose dialog has closed) and then does nothing.
#include <string>

#include "host/core/trace.h"
#include "host/dialogs/dialog_manager.h"
#include "host/suites/tables.h"

namespace host {

namespace {

// The proc is stored as given, null included.
void SetNotifyProc(tl::ItemRef item, tl::ItemNotifyProc proc) {
  Note(Suite::kAdmItem, 10, item, reinterpret_cast<const void*>(proc));
  if (ItemState* state = FindItem(item)) state->notify = proc;
}

void DefaultNotify(tl::ItemRef item, tl::NotifierRef notifier) {
  Note(Suite::kAdmItem, 12, item, notifier);
  // The dialog is dereferenced only when FindItem returns an item; the code relies on FindItem
  // setting it in that case.
  DialogState* dialog = nullptr;
  if (const ItemState* state = FindItem(item, &dialog)) DefaultHandling(*dialog, *state);
}

// Null for a null or stale item, so callers can test the result.
tl::DialogRef GetDialog(tl::ItemRef item) {
  Note(Suite::kAdmItem, 23, item);
  DialogState* dialog = nullptr;
  return FindItem(item, &dialog) != nullptr ? dialog->ref : nullptr;
}

tl::PluginRef GetPluginRef(tl::ItemRef item) {
  Note(Suite::kAdmItem, 28, item);
  DialogState* dialog = nullptr;
  return FindItem(item, &dialog) != nullptr ? dialog->plugin : nullptr;
}

void SetFont(tl::ItemRef item, std::int32_t font) {
  Note(Suite::kAdmItem, 70, item, font);
  DialogState* dialog = nullptr;
  if (ItemState* state = FindItem(item, &dialog)) SetItemFont(*dialog, *state, font);
}

// A null text is set as empty, so the item is cleared rather than left as it was.
void SetText(tl::ItemRef item, const char* text) {
  Note(Suite::kAdmItem, 72, item, text);
  DialogState* dialog = nullptr;
  ItemState* state = FindItem(item, &dialog);
  if (state == nullptr) return;
  // Every exception stops here, so none reaches the plug-in that called.
  try {
    SetItemText(*dialog, *state, text != nullptr ? text : "");
  } catch (...) {
    // Out of memory: the item keeps its text.
  }
}

void SetBooleanValue(tl::ItemRef item, std::int32_t on) {
  Note(Suite::kAdmItem, 86, item, on);
  DialogState* dialog = nullptr;
  if (ItemState* state = FindItem(item, &dialog)) SetItemOn(*dialog, *state, on != 0);
}

// Answers 0 both for a null or stale item and for an item that is off.
std::int32_t GetBooleanValue(tl::ItemRef item) {
  Note(Suite::kAdmItem, 87, item);
  DialogState* dialog = nullptr;
  const ItemState* state = FindItem(item, &dialog);
  return state != nullptr && ItemOn(*dialog, *state) ? 1 : 0;
}

// Entries not assigned here keep the values `table{}` gave them.
constexpr tl::AdmItemSuite MakeTable() {
  tl::AdmItemSuite table{};
  table.SetNotifyProc = SetNotifyProc;
  table.DefaultNotify = DefaultNotify;
  table.GetDialog = GetDialog;
  table.GetPluginRef = GetPluginRef;
  table.SetFont = SetFont;
  table.SetText = SetText;
  table.SetBooleanValue = SetBooleanValue;
  table.GetBooleanValue = GetBooleanValue;
  return table;
}

}  // namespace

// constinit makes the table constant-initialized, so it is complete before any dynamic initializer
// runs.
constinit const tl::AdmItemSuite kAdmItemTable = MakeTable();

}  // namespace host
