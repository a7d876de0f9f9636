// ADM Dialog: modal dialogs from the plug-in's templates, run by the host's
// dialog manager.
#include "host/core/trace.h"
#include "host/dialogs/dialog_manager.h"
#include "host/suites/tables.h"

namespace host {

namespace {

std::int32_t Modal(tl::PluginRef plugin, const char* name, std::int32_t resource, std::int32_t options,
                   tl::DialogInitProc init, void* userData) {
  // An injected fault stands for a dialog that could not run: the call
  // answers the fault's code in place of an item id.
  if (tl::ResultCode fault = Trace(Suite::kAdmDialog, 1, plugin, name, resource, options,
                                   reinterpret_cast<const void*>(init), userData))
    return fault;
  return RunModal(plugin, name, resource, init, userData);
}

void* GetUserData(tl::DialogRef dialog) {
  Note(Suite::kAdmDialog, 23, dialog);
  const DialogState* state = FindDialog(dialog);
  return state != nullptr ? state->userData : nullptr;
}

tl::ItemRef GetItem(tl::DialogRef dialog, std::int32_t id) {
  Note(Suite::kAdmDialog, 68, dialog, id);
  DialogState* state = FindDialog(dialog);
  const ItemState* item = state != nullptr ? state->FindItem(id) : nullptr;
  return item != nullptr ? item->ref : nullptr;
}

constexpr tl::AdmDialogSuite MakeTable() {
  tl::AdmDialogSuite table{};
  table.Modal = Modal;
  table.GetUserData = GetUserData;
  table.GetItem = GetItem;
  return table;
}

}  // namespace

constinit const tl::AdmDialogSuite kAdmDialogTable = MakeTable();

}  // namespace host
