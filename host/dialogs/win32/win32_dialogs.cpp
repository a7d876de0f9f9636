#include "host/dialogs/win32/win32_dialogs.h"

#include <windows.h>

#include <exception>

#include "host/dialogs/dialog_manager.h"
#include "host/loader/plugin_object.h"
#include "host/resources/res_file.h"
#include "host/resources/resource_source.h"
#include "tidyline/suites/adm_item.h"

namespace host {

namespace {

// Our own messages to a dialog window.
constexpr UINT kAskUser = WM_APP + 0x10;   // ask the user for the next action
constexpr UINT kClickDone = WM_APP + 0x11;  // wParam: the click's serial; its notification must have come

std::wstring Wide(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

bool HasCheck(ItemKind kind) { return kind == ItemKind::kRadioButton || kind == ItemKind::kCheckBox; }

std::string Quoted(const DialogState& dialog) { return "\"" + dialog.name + "\""; }

}  // namespace

struct Win32DialogWindows::Open {
  Win32DialogWindows* windows = nullptr;
  DialogState* dialog = nullptr;
  ModalRun* run = nullptr;
  HWND window = nullptr;
  std::vector<HWND> controls;  // by template index
  bool initFailed = false;
  bool watched = false;  // the watcher has seen it
  bool clickPending = false;  // a posted click whose notification has not come yet
  WPARAM clickSerial = 0;
  UserAction click;
  std::exception_ptr failure;  // thrown inside the dialog procedure, rethrown by Run
};

// The dialog procedure's access to the class's private helpers.
struct Win32DialogAccess {
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR Handle(Win32DialogWindows::Open& open, UINT message, WPARAM wParam, LPARAM lParam);
  static bool Initialise(Win32DialogWindows::Open& open);
  static void AskUser(Win32DialogWindows::Open& open);
  static void Clicked(Win32DialogWindows::Open& open, HWND control, int id);
};

bool Win32DialogAccess::Initialise(Win32DialogWindows::Open& open) {
  DialogState& dialog = *open.dialog;
  // The system creates the controls in template order, which is also their
  // order among the dialog's children.
  for (HWND child = GetWindow(open.window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    open.controls.push_back(child);
  if (open.controls.size() != dialog.items.size()) {
    open.windows->Problem(dialog, "the window has " + std::to_string(open.controls.size()) +
                                      " controls for the template's " + std::to_string(dialog.items.size()) +
                                      " items");
    return false;
  }
  for (std::size_t i = 0; i < dialog.items.size(); ++i) {
    const int id = GetDlgCtrlID(open.controls[i]) & 0xFFFF;
    if (id != (dialog.items[i].id & 0xFFFF)) {
      open.windows->Problem(dialog, "control " + std::to_string(i) + " has the id " + std::to_string(id) +
                                        ", its item " + std::to_string(dialog.items[i].id));
      return false;
    }
  }
  return open.run->Init();
}

void Win32DialogAccess::AskUser(Win32DialogWindows::Open& open) {
  DialogState& dialog = *open.dialog;
  Win32DialogWindows& windows = *open.windows;
  // A nested dialog on top gets the user's actions; this one is asked again
  // once that one has ended and the notification that opened it returns.
  if (dialog.ended || open.clickPending || windows.open_.back() != &open) return;
  // Modal: every dialog below this one takes no input while it is open.
  for (const Win32DialogWindows::Open* below : windows.open_)
    if (below != &open && IsWindowEnabled(below->window))
      windows.Problem(*below->dialog, "it still takes input while " + Quoted(dialog) + " is open on top of it");
  if (windows.watcher_ != nullptr) {
    windows.watcher_->BeforeAction(dialog, !open.watched);
    open.watched = true;
  }
  DialogUser* user = open.run->User();
  if (user == nullptr) {
    EndDialog(dialog, kCancelItemId);
    return;
  }
  const UserAction action = user->NextAction(dialog);
  if (std::optional<std::string> refusal = Refusal(dialog, action)) {
    user->Refused(dialog, action, *refusal);
    PostMessageW(open.window, kAskUser, 0, 0);
    return;
  }
  if (action.kind == UserAction::Kind::kClose) {
    // The close box: the dialog ends with Cancel's id and no notifier runs.
    PostMessageW(open.window, WM_CLOSE, 0, 0);
    PostMessageW(open.window, kAskUser, 0, 0);
    return;
  }
  const ItemState* item = dialog.FindItem(action.item);
  open.clickPending = true;
  open.click = action;
  ++open.clickSerial;
  // A button of an inactive dialog may ignore the click.
  SetActiveWindow(open.window);
  PostMessageW(open.controls[item->templateIndex], BM_CLICK, 0, 0);
  PostMessageW(open.window, kClickDone, open.clickSerial, 0);
}

void Win32DialogAccess::Clicked(Win32DialogWindows::Open& open, HWND control, int id) {
  DialogState& dialog = *open.dialog;
  const ItemState* item = nullptr;
  for (std::size_t i = 0; i < open.controls.size(); ++i)
    if (open.controls[i] == control) item = &dialog.items[i];
  if (control == nullptr && id == IDCANCEL) {
    // Escape in a dialog without a Cancel button.
    open.clickPending = false;
    if (!dialog.ended) EndDialog(dialog, kCancelItemId);
    return;
  }
  if (item == nullptr || dialog.ended) return;
  open.clickPending = false;
  if (std::optional<std::string> refusal = Perform(dialog, UserAction::Click(item->id)))
    open.windows->Problem(dialog, "a click on item " + std::to_string(item->id) + " was refused: " + *refusal);
  if (!dialog.ended) PostMessageW(open.window, kAskUser, 0, 0);
}

INT_PTR Win32DialogAccess::Handle(Win32DialogWindows::Open& open, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState& dialog = *open.dialog;
  switch (message) {
    case WM_INITDIALOG:
      if (!Initialise(open)) {
        open.initFailed = true;
        ::EndDialog(open.window, kModalFailed);
        return FALSE;
      }
      // Shown and active, as a modal dialog is when the user first sees it.
      ShowWindow(open.window, SW_SHOW);
      SetForegroundWindow(open.window);
      open.run->Shown();
      PostMessageW(open.window, kAskUser, 0, 0);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) Clicked(open, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      if (!dialog.ended) EndDialog(dialog, kCancelItemId);
      return TRUE;
    case kAskUser:
      AskUser(open);
      return TRUE;
    case kClickDone:
      if (open.clickPending && wParam == open.clickSerial) {
        open.clickPending = false;
        const std::string reason = "the control did not answer the click with a notification";
        open.windows->Problem(dialog, "item " + std::to_string(open.click.item) + ": " + reason);
        if (DialogUser* user = open.run->User()) user->Refused(dialog, open.click, reason);
        PostMessageW(open.window, kAskUser, 0, 0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK Win32DialogAccess::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<Win32DialogWindows::Open*>(lParam)->window = window;
  }
  auto* open = reinterpret_cast<Win32DialogWindows::Open*>(GetWindowLongPtrW(window, DWLP_USER));
  if (open == nullptr) return FALSE;
  // Nothing may unwind through the system's dialog code: a failure ends the
  // dialog and is rethrown once the system's modal loop has returned.
  try {
    return Handle(*open, message, wParam, lParam);
  } catch (...) {
    if (!open->failure) open->failure = std::current_exception();
    open->dialog->ended = true;
    ::EndDialog(window, kModalFailed);
    return TRUE;
  }
}

Win32DialogWindows::Win32DialogWindows() = default;

Win32DialogWindows::~Win32DialogWindows() {
  if (smallFont_ != nullptr) DeleteObject(static_cast<HFONT>(smallFont_));
}

std::int32_t Win32DialogWindows::Run(DialogState& dialog, ModalRun& run) {
  // The same resources the dialog's model was built from.
  const PluginResources* resources = PluginResourcesOf(dialog.plugin);
  const auto* library = resources != nullptr ? dynamic_cast<const ModuleSource*>(&resources->Source()) : nullptr;
  if (library == nullptr) {
    Problem(dialog, "the plug-in's resources are not those of a loaded library");
    return kModalFailed;
  }
  const std::optional<Bytes> layout =
      resources->Raw(NameOrId::Id(kTypeDialog), NameOrId::Id(static_cast<std::uint16_t>(dialog.resource)));
  if (!layout) {
    Problem(dialog, "the library has no dialog template " + std::to_string(dialog.resource));
    return kModalFailed;
  }

  Open open;
  open.windows = this;
  open.dialog = &dialog;
  open.run = &run;
  const HWND owner = open_.empty() ? nullptr : open_.back()->window;
  open_.push_back(&open);
  // The library is the instance: a picture item loads its bitmap from it.
  SetLastError(0);
  const INT_PTR result = DialogBoxIndirectParamW(static_cast<HINSTANCE>(library->Module()),
                                                 reinterpret_cast<LPCDLGTEMPLATEW>(layout->data()), owner,
                                                 &Win32DialogAccess::Procedure, reinterpret_cast<LPARAM>(&open));
  const DWORD error = GetLastError();
  open_.pop_back();
  if (owner != nullptr) SetActiveWindow(owner);

  if (open.failure) std::rethrow_exception(open.failure);
  if (open.window == nullptr) {
    Problem(dialog, "the system could not create the dialog (error " + std::to_string(error) + ")");
    return kModalFailed;
  }
  if (open.initFailed) return kModalFailed;
  if (!dialog.ended) {
    Problem(dialog, "the window closed without the dialog ending");
    dialog.ended = true;
    dialog.result = static_cast<std::int32_t>(result);
  } else if (result != dialog.result) {
    Problem(dialog, "the window ended with " + std::to_string(result) + ", the dialog with " +
                        std::to_string(dialog.result));
  }
  run.Finished(dialog.result);
  return dialog.result;
}

Win32DialogWindows::Open* Win32DialogWindows::Find(const DialogState& dialog) const {
  for (Open* open : open_)
    if (open->dialog == &dialog) return open;
  return nullptr;
}

void* Win32DialogWindows::Window(const DialogState& dialog) const {
  const Open* open = Find(dialog);
  return open != nullptr ? open->window : nullptr;
}

void* Win32DialogWindows::Control(const DialogState& dialog, const ItemState& item) const {
  const Open* open = Find(dialog);
  if (open == nullptr || item.templateIndex >= open->controls.size()) return nullptr;
  return open->controls[item.templateIndex];
}

void* Win32DialogWindows::SmallFont(void* dialogFont) {
  // Font code 2: the dialog's typeface, two pixels smaller (at least 8), as
  // palettes use. Made once, from the first dialog font asked about.
  if (smallFont_ != nullptr) return smallFont_;
  LOGFONTW font{};
  if (dialogFont == nullptr || GetObjectW(static_cast<HFONT>(dialogFont), sizeof font, &font) == 0) return nullptr;
  const LONG height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  font.lfHeight = -(height > 10 ? height - 2 : 8);
  font.lfWidth = 0;
  smallFont_ = CreateFontIndirectW(&font);
  return smallFont_;
}

void Win32DialogWindows::Changed(const DialogState& dialog, const ItemState& item, ItemChange what) {
  const auto control = static_cast<HWND>(Control(dialog, item));
  if (control == nullptr) return;
  switch (what) {
    case ItemChange::kOn:
      if (HasCheck(item.kind)) SendMessageW(control, BM_SETCHECK, item.on ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ItemChange::kText: {
      const std::wstring text = Wide(item.text);
      SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      break;
    }
    case ItemChange::kFont: {
      const auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(Find(dialog)->window, WM_GETFONT, 0, 0));
      void* font = item.font == tl::kPaletteFont ? SmallFont(dialogFont) : dialogFont;
      if (font == nullptr) font = dialogFont;
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      break;
    }
  }
}

std::optional<bool> Win32DialogWindows::ShownOn(const DialogState& dialog, const ItemState& item) const {
  const auto control = static_cast<HWND>(Control(dialog, item));
  if (control == nullptr || !HasCheck(item.kind)) return std::nullopt;
  return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32DialogWindows::Ended(const DialogState& dialog) {
  if (const Open* open = Find(dialog); open != nullptr && open->window != nullptr)
    ::EndDialog(open->window, dialog.result);
}

void Win32DialogWindows::Problem(const DialogState& dialog, const std::string& what) {
  problems_.push_back("in " + Quoted(dialog) + ": " + what);
}

}  // namespace host
