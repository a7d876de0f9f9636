/*
 * Classifies each template item into the kinds the host models, using its window class and masked
 * style bits. It changes an item's on state, text or font in the model and tells the current
 * window set, if one is installed, which property changed so that a shown control follows. Radio
 * buttons are grouped by position: consecutive radio items in template order form one group.
 * Reading the on state prefers what a window shows over the model's flag.
 */
#include "host/dialogs/dialog.h"

#include "host/dialogs/dialog_windows.h"

namespace host {

namespace {

// Button styles beyond those the plug-in's templates use.
constexpr std::uint32_t kBsCheckBox = 0x2;
constexpr std::uint32_t kBsAutoCheckBox = 0x3;
constexpr std::uint32_t kBsAutoRadioButton = 0x9;
// Static styles: texts, filled or outlined rectangles, lines.
constexpr std::uint32_t kSsCenter = 0x1;
constexpr std::uint32_t kSsRight = 0x2;
constexpr std::uint32_t kSsBlackRect = 0x4;
constexpr std::uint32_t kSsWhiteFrame = 0x9;
constexpr std::uint32_t kSsSimple = 0xB;
constexpr std::uint32_t kSsLeftNoWordWrap = 0xC;
constexpr std::uint32_t kSsEtchedVert = 0x11;
constexpr std::uint32_t kSsEtchedFrame = 0x12;

// Only the type bits, already masked by KindOf, are compared here. The auto variants map to the
// same kinds as the plain ones.
ItemKind ButtonKind(std::uint32_t type) {
  switch (type) {
    case style::kBsPushButton:
      return ItemKind::kPushButton;
    case style::kBsDefPushButton:
      return ItemKind::kDefaultPushButton;
    case style::kBsRadioButton:
    case kBsAutoRadioButton:
      return ItemKind::kRadioButton;
    case kBsCheckBox:
    case kBsAutoCheckBox:
      return ItemKind::kCheckBox;
    default:
      return ItemKind::kOther;
  }
}

// Style types not listed in the switch fall through to the range test, so any type from 0x4
// through 0x9 becomes a frame.
ItemKind StaticKind(std::uint32_t type) {
  switch (type) {
    case style::kSsLeft:
    case kSsCenter:
    case kSsRight:
    case kSsSimple:
    case kSsLeftNoWordWrap:
      return ItemKind::kStaticText;
    case style::kSsBitmap:
      return ItemKind::kPicture;
    case style::kSsEtchedHorz:
    case kSsEtchedVert:
      return ItemKind::kSeparator;
    case kSsEtchedFrame:
      return ItemKind::kFrame;
    default:
      break;
  }
  // Black, grey and white rectangles and frames.
  if (type >= kSsBlackRect && type <= kSsWhiteFrame) return ItemKind::kFrame;
  return ItemKind::kOther;
}

// One template serves both FindItem overloads: with a const vector the pointer is const too. The
// null return is cast so that both return statements deduce the same pointer type.
template <typename Items>
auto* FindIn(Items& items, std::int32_t id) {
  for (auto& item : items)
    if (item.id == id) return &item;
  return static_cast<decltype(&items[0])>(nullptr);
}

}  // namespace

std::string_view ItemKindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::kPushButton:
      return "push button";
    case ItemKind::kDefaultPushButton:
      return "default push button";
    case ItemKind::kRadioButton:
      return "radio button";
    case ItemKind::kCheckBox:
      return "check box";
    case ItemKind::kStaticText:
      return "static text";
    case ItemKind::kSeparator:
      return "separator";
    case ItemKind::kFrame:
      return "frame";
    case ItemKind::kPicture:
      return "picture";
    case ItemKind::kOther:
      break;
  }
  return "other";
}

ItemKind KindOf(const DialogItem& item) {
  if (item.IsClass(kClassButton)) return ButtonKind(item.style & style::kBsTypeMask);
  if (item.IsClass(kClassStatic)) return StaticKind(item.style & style::kSsTypeMask);
  return ItemKind::kOther;
}

bool IsButton(ItemKind kind) { return kind == ItemKind::kPushButton || kind == ItemKind::kDefaultPushButton; }

bool IsClickable(ItemKind kind) {
  return IsButton(kind) || kind == ItemKind::kRadioButton || kind == ItemKind::kCheckBox;
}

ItemState* DialogState::FindItem(std::int32_t id) { return FindIn(items, id); }
const ItemState* DialogState::FindItem(std::int32_t id) const { return FindIn(items, id); }

void SelectRadio(DialogState& dialog, ItemState& clicked) {
  // templateIndex equals the item's position in items, because BuildDialog makes one state per
  // template item in order. The group then grows in both directions while the neighbours are radio
  // buttons. For example, kinds [check, radio, radio (clicked), radio, text] give the group 1..3,
  // with only item 2 on.
  std::size_t first = clicked.templateIndex;
  std::size_t last = clicked.templateIndex;
  while (first > 0 && dialog.items[first - 1].kind == ItemKind::kRadioButton) --first;
  while (last + 1 < dialog.items.size() && dialog.items[last + 1].kind == ItemKind::kRadioButton) ++last;
  // Every member of the group goes through SetItemOn, so a window is told of each change,
  // including for the clicked item when it was already on.
  for (std::size_t i = first; i <= last; ++i) SetItemOn(dialog, dialog.items[i], i == clicked.templateIndex);
}

void SetItemOn(const DialogState& dialog, ItemState& item, bool on) {
  item.on = on;
  // The model changes first; then the window set, if one is installed, is told which property
  // changed.
  if (DialogWindows* windows = CurrentDialogWindows()) windows->Changed(dialog, item, ItemChange::kOn);
}

void SetItemText(const DialogState& dialog, ItemState& item, std::string text) {
  item.text = std::move(text);
  if (DialogWindows* windows = CurrentDialogWindows()) windows->Changed(dialog, item, ItemChange::kText);
}

void SetItemFont(const DialogState& dialog, ItemState& item, std::int32_t font) {
  item.font = font;
  if (DialogWindows* windows = CurrentDialogWindows()) windows->Changed(dialog, item, ItemChange::kFont);
}

// A window's control state wins when the window has one for this item. Otherwise, or when there is
// no window set, the model's flag is used.
bool ItemOn(const DialogState& dialog, const ItemState& item) {
  if (const DialogWindows* windows = CurrentDialogWindows())
    if (const std::optional<bool> shown = windows->ShownOn(dialog, item)) return *shown;
  return item.on;
}

}  // namespace host
