// The model of an open dialog: its items as the template made them, with the
// state the plug-in and the user change (text, font, on/off, notifier). Who
// the user is, and how the dialog is drawn, are not part of it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/resources/dialog_template.h"
#include "tidyline/handles.h"
#include "tidyline/suites/adm_item.h"

namespace host {

enum class ItemKind : std::uint8_t {
  kPushButton,
  kDefaultPushButton,
  kRadioButton,
  kCheckBox,
  kStaticText,
  kSeparator,
  kFrame,
  kPicture,
  kOther,  // a control the host does not model (an edit field, a list...)
};

std::string_view ItemKindName(ItemKind kind);

/// The kind of control a template item makes, from its class and style.
ItemKind KindOf(const DialogItem& item);

/// Buttons, radio buttons and check boxes: what a user can click.
bool IsClickable(ItemKind kind);
bool IsButton(ItemKind kind);

/// The host's font codes for item text.
inline constexpr std::int32_t kDefaultFont = tl::kDialogFont;

struct ItemState {
  tl::ItemRef ref = nullptr;  // the handle the plug-in holds
  std::int32_t id = 0;
  ItemKind kind = ItemKind::kOther;
  std::string text;
  std::int32_t font = kDefaultFont;
  bool on = false;
  tl::ItemNotifyProc notify = nullptr;   // null: the host's default handling
  std::optional<std::uint16_t> picture;  // the bitmap resource of a picture
  std::size_t templateIndex = 0;         // position in the template
};

struct DialogState {
  tl::DialogRef ref = nullptr;
  std::string name;
  std::int32_t resource = 0;
  tl::PluginRef plugin = nullptr;
  void* userData = nullptr;
  DialogTemplate layout;  // caption, font, positions: how a window shows it
  std::vector<ItemState> items;
  bool ended = false;
  std::int32_t result = 0;

  /// The first item with `id`, or null.
  ItemState* FindItem(std::int32_t id);
  const ItemState* FindItem(std::int32_t id) const;
};

/// Turns `clicked` on and every other radio button of its run of consecutive
/// radio items off, as a dialog manager groups radio buttons.
void SelectRadio(DialogState& dialog, ItemState& clicked);

/// Changes to an item's model; a dialog shown in a window shows them too
/// (host/dialogs/dialog_windows.h).
void SetItemOn(const DialogState& dialog, ItemState& item, bool on);
void SetItemText(const DialogState& dialog, ItemState& item, std::string text);
void SetItemFont(const DialogState& dialog, ItemState& item, std::int32_t font);
/// The item's on/off state, read from its control when the dialog has a window.
bool ItemOn(const DialogState& dialog, const ItemState& item);

}  // namespace host
