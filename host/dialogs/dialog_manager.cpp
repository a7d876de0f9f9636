/*
 * Keeps one process-wide manager that holds the dialog user, the optional window set, the stack of
 * open modal dialogs and a handle counter. RunModal looks up the plug-in's template, builds a
 * DialogState and keeps it on the stack for the length of the call. It runs the dialog either
 * through the window set or through a loop that asks the user for actions until something ends it.
 * Perform checks an action, updates radio and check state, then calls the item's notifier or the
 * default handling, which ends the dialog on OK or Cancel. Handles for dialogs, items and
 * notifiers all come from one increasing counter.
 */
#include "host/dialogs/dialog_manager.h"

#include <utility>
#include <vector>

#include "host/core/reset.h"
#include "host/dialogs/dialog_windows.h"
#include "host/dialogs/recording.h"
#include "host/loader/plugin_object.h"

namespace host {

namespace {

struct Manager {
  std::shared_ptr<DialogUser> user;
  std::shared_ptr<DialogWindows> windows;
  std::vector<std::unique_ptr<DialogState>> stack;  // outermost first
  // The counter grows by 0x10 for each handle, so the first handle is 0x10010; no handle is ever
  // zero, and so none is null.
  std::uintptr_t nextToken = 0x10000;
};

Manager& State() {
  static Manager manager;
  return manager;
}

// Registers ResetDialogManager with the host's reset while statics are initialised.
const bool kResetRegistered = RegisterReset(&ResetDialogManager);

// Handles are tokens that are never dereferenced and never reused: a value
// that no live dialog or item carries is simply unknown.
template <typename Object>
Object* NewHandle() {
  // Every kind of object draws from this same counter, so a dialog handle never equals an item or
  // notifier handle.
  State().nextToken += 0x10;
  return reinterpret_cast<Object*>(State().nextToken);
}

// Pops the dialog it was made for, whatever way the modal call ends.
class StackEntry {
 public:
  // The raw pointer is taken before the unique_ptr moves into the stack. It stays valid when the
  // vector reallocates, because the DialogState itself lives on the heap.
  explicit StackEntry(std::unique_ptr<DialogState> dialog) : dialog_(dialog.get()) {
    State().stack.push_back(std::move(dialog));
  }
  // Erases the entry by identity rather than popping the top, and destroying the unique_ptr frees
  // the DialogState.
  ~StackEntry() {
    auto& stack = State().stack;
    for (auto it = stack.begin(); it != stack.end(); ++it)
      if (it->get() == dialog_) {
        stack.erase(it);
        break;
      }
  }
  StackEntry(const StackEntry&) = delete;
  StackEntry& operator=(const StackEntry&) = delete;
  DialogState& dialog() const { return *dialog_; }

 private:
  DialogState* dialog_;
};

// Makes one ItemState per template item, in template order, so that templateIndex equals the index
// into items.
std::unique_ptr<DialogState> BuildDialog(DialogTemplate layout, tl::PluginRef plugin, const char* name,
                                         std::int32_t resource, void* userData) {
  auto dialog = std::make_unique<DialogState>();
  dialog->ref = NewHandle<tl::DialogObject>();
  dialog->name = name != nullptr ? name : "";
  dialog->resource = resource;
  dialog->plugin = plugin;
  dialog->userData = userData;
  dialog->layout = std::move(layout);
  const std::vector<DialogItem>& items = dialog->layout.items;
  dialog->items.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    ItemState& item = dialog->items.emplace_back();
    item.ref = NewHandle<tl::ItemObject>();
    item.id = items[i].id;
    item.kind = KindOf(items[i]);
    item.templateIndex = i;
    // An item whose text is a resource id keeps no text, and only pictures record that id.
    if (items[i].text.isId) {
      if (item.kind == ItemKind::kPicture) item.picture = items[i].text.id;
    } else {
      item.text = items[i].text.name;
    }
  }
  return dialog;
}

void Activate(DialogState& dialog, ItemState& item) {
  if (item.notify == nullptr) {
    DefaultHandling(dialog, item);
    return;
  }
  // The notifier record names the activation; the plug-in only passes it back.
  const auto notifier = NewHandle<tl::NotifierObject>();
  item.notify(item.ref, notifier);
}

// The manager's side of one modal run: the init procedure, the recording of
// what the user saw, and telling the user.
class ManagerRun final : public ModalRun {
 public:
  ManagerRun(DialogState& dialog, tl::DialogInitProc init) : dialog_(dialog), init_(init) {}

  // Succeeds when there is no init procedure; otherwise only when init returns 0.
  bool Init() override { return init_ == nullptr || init_(dialog_.ref) == 0; }

  void Shown() override {
    // The user of the moment stays for the whole dialog, even if replaced meanwhile.
    user_ = State().user;
    // Recording starts only after Init has succeeded, so Finished records a result only for a
    // dialog that was shown.
    serial_ = RecordShown(dialog_);
    shown_ = true;
    if (user_) user_->Opened(dialog_);
  }

  DialogUser* User() override { return user_.get(); }

  void Finished(std::int32_t result) override {
    if (!shown_) return;
    RecordResult(serial_, result);
    if (user_) user_->Closed(dialog_, result);
  }

 private:
  DialogState& dialog_;
  tl::DialogInitProc init_;
  std::shared_ptr<DialogUser> user_;
  std::uint64_t serial_ = 0;
  bool shown_ = false;
};

// With a window set installed, the whole run is handed to it. Otherwise a failed init returns
// kModalFailed before anything is recorded, a missing user ends the dialog at once as Cancel, and
// refused actions are reported to the user while the loop continues.
std::int32_t RunOpened(DialogState& dialog, tl::DialogInitProc init) {
  ManagerRun run{dialog, init};
  if (const std::shared_ptr<DialogWindows> windows = State().windows) return windows->Run(dialog, run);
  if (!run.Init()) return kModalFailed;
  run.Shown();
  DialogUser* const user = run.User();
  // The loop stops only when ended is set: by default handling, by a notifier calling EndDialog,
  // or by a close action.
  while (!dialog.ended) {
    if (user == nullptr) {
      EndDialog(dialog, kCancelItemId);
      break;
    }
    const UserAction action = user->NextAction(dialog);
    if (std::optional<std::string> refusal = Perform(dialog, action)) user->Refused(dialog, action, *refusal);
  }
  run.Finished(dialog.result);
  return dialog.result;
}

}  // namespace

void SetDialogUser(std::shared_ptr<DialogUser> user) { State().user = std::move(user); }

std::shared_ptr<DialogUser> CurrentDialogUser() { return State().user; }

void SetDialogWindows(std::shared_ptr<DialogWindows> windows) { State().windows = std::move(windows); }

DialogWindows* CurrentDialogWindows() { return State().windows.get(); }

std::int32_t RunModal(tl::PluginRef plugin, const char* name, std::int32_t resource, tl::DialogInitProc init,
                      void* userData) {
  try {
    // The templates of the plug-in the reference names; a reference that
    // names none (a null one too) has no dialogs.
    const PluginResources* resources = PluginResourcesOf(plugin);
    // The resource id must fit in 16 bits for the template lookup, so 70000, for example, fails
    // here.
    if (resources == nullptr || resource < 0 || resource > 0xFFFF) return kModalFailed;
    // Depth is checked before the template is read, so a nested call made while 32 dialogs are
    // open fails.
    if (State().stack.size() >= kMaxModalDepth) return kModalFailed;
    DialogTemplate layout = resources->Dialog(static_cast<std::uint16_t>(resource));
    // The entry pops the dialog both on return and when RunOpened throws, before the catch turns
    // the throw into kModalFailed.
    StackEntry entry{BuildDialog(std::move(layout), plugin, name, resource, userData)};
    return RunOpened(entry.dialog(), init);
  } catch (...) {
    // A missing or malformed template, or a user that failed (lost its
    // terminal, ran out of memory): the dialog cannot run.
    return kModalFailed;
  }
}

DialogState* FindDialog(tl::DialogRef ref) {
  if (ref == nullptr) return nullptr;
  for (const auto& dialog : State().stack)
    if (dialog->ref == ref) return dialog.get();
  return nullptr;
}

// Searches every open dialog, outermost first. owner is written only when the item is found.
ItemState* FindItem(tl::ItemRef ref, DialogState** owner) {
  if (ref == nullptr) return nullptr;
  for (const auto& dialog : State().stack)
    for (ItemState& item : dialog->items)
      if (item.ref == ref) {
        if (owner != nullptr) *owner = dialog.get();
        return &item;
      }
  return nullptr;
}

std::optional<std::string> Refusal(const DialogState& dialog, const UserAction& action) {
  // Closing needs no item, so it is never refused.
  if (action.kind == UserAction::Kind::kClose) return std::nullopt;
  const ItemState* item = dialog.FindItem(action.item);
  if (item == nullptr) return "the dialog has no item " + std::to_string(action.item);
  if (!IsClickable(item->kind))
    return "item " + std::to_string(action.item) + " is a " + std::string(ItemKindName(item->kind)) +
           " and cannot be clicked";
  return std::nullopt;
}

std::optional<std::string> Perform(DialogState& dialog, const UserAction& action) {
  if (std::optional<std::string> refusal = Refusal(dialog, action)) return refusal;
  if (action.kind == UserAction::Kind::kClose) {
    EndDialog(dialog, kCancelItemId);
    return std::nullopt;
  }
  // This cannot be null, because Refusal already found the item.
  ItemState* item = dialog.FindItem(action.item);
  // Radio and check state change before the notifier runs, so a notifier that reads the item sees
  // the new state.
  if (item->kind == ItemKind::kRadioButton) SelectRadio(dialog, *item);
  if (item->kind == ItemKind::kCheckBox) SetItemOn(dialog, *item, !ItemOn(dialog, *item));
  Activate(dialog, *item);
  return std::nullopt;
}

void DefaultHandling(DialogState& dialog, const ItemState& item) {
  // Only push buttons end the dialog; a radio button or check box with id 1 or 2 does nothing
  // here.
  if (IsButton(item.kind) && (item.id == kOkItemId || item.id == kCancelItemId)) EndDialog(dialog, item.id);
}

void EndDialog(DialogState& dialog, std::int32_t result) {
  // Only marks the dialog; the run loop sees ended once the current Perform returns.
  dialog.ended = true;
  dialog.result = result;
  if (DialogWindows* windows = State().windows.get()) windows->Ended(dialog);
}

std::size_t ModalDepth() { return State().stack.size(); }

const DialogState* TopDialog() { return State().stack.empty() ? nullptr : State().stack.back().get(); }

// Drops the user and the recording but keeps the window set, the stack and the counter, so handles
// stay unique across resets.
void ResetDialogManager() {
  State().user.reset();
  ClearShownDialogs();
}

}  // namespace host
