/*
 * Compares each Win32 control of a shown dialog with the host's item model before every user
 * action, and saves a PNG of a dialog the first time it shows. BeforeAction is the watcher hook:
 * it runs CompareWithModel every time and TakePicture only when `first` is set. Both record
 * failures through Problem as sentences naming the dialog, kept in problems_. Pictures are
 * numbered by pictureCount_, which SavePictures resets, so SavePictures must run before the
 * dialogs whose pictures should carry a scenario's prefix.
 */
#include "tests/scenarios/dialog_checks_win32.h"

#include <windows.h>

#include <optional>

#include "host/resources/byte_reader.h"
#include "tests/scenarios/window_picture.h"
#include "tidyline/suites/adm_item.h"

namespace scenarios {

namespace {

// Asks for the length first and allocates one extra wide character for the terminator, then cuts
// the buffer to the count GetWindowTextW actually copied, or to empty when it reports zero, so the
// terminator never reaches the UTF-8 text.
std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return host::Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// Only radio buttons and check boxes have their on/off state compared through BM_GETCHECK.
bool HasCheck(host::ItemKind kind) { return kind == host::ItemKind::kRadioButton || kind == host::ItemKind::kCheckBox; }

// Clickable kinds and static text are the items whose window text and font are compared.
bool ShowsText(host::ItemKind kind) { return host::IsClickable(kind) || kind == host::ItemKind::kStaticText; }

// "Tidyline dialog" -> "tidyline-dialog", for file names.
std::string Slug(const std::string& name) {
  // Lower-cases ASCII letters, keeps digits, and turns each run of other characters into one
  // hyphen, none at the start because the slug is still empty there: "  Snap, 45°!" gives
  // "snap-45" once the trailing hyphen is trimmed.
  std::string slug;
  for (char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      slug += c;
    else if (c >= 'A' && c <= 'Z')
      slug += static_cast<char>(c - 'A' + 'a');
    else if (!slug.empty() && slug.back() != '-')
      slug += '-';
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // A name with no ASCII letters or digits would leave the slug empty, so it falls back to
  // "dialog".
  return slug.empty() ? "dialog" : slug;
}

}  // namespace

// Resets the counter so NN restarts at 01 for the new prefix; pictures_ is not cleared, so
// Pictures() keeps earlier files and callers must remember where their own start.
void DialogChecks::SavePictures(std::filesystem::path folder, std::string prefix) {
  pictureFolder_ = std::move(folder);
  picturePrefix_ = std::move(prefix);
  pictureCount_ = 0;
}

void DialogChecks::BeforeAction(const host::DialogState& dialog, bool first) {
  CompareWithModel(dialog);
  if (first) TakePicture(dialog);
}

void DialogChecks::Problem(const host::DialogState& dialog, const std::string& what) {
  problems_.push_back("in \"" + dialog.name + "\": " + what);
}

// The dialog window's own font, read with WM_GETFONT, is the reference for items not in the
// palette font; the palette font comes from windows_.
void DialogChecks::CompareWithModel(const host::DialogState& dialog) {
  const auto window = static_cast<HWND>(windows_.Window(dialog));
  const auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  const auto smallFont = static_cast<HFONT>(windows_.PaletteFont());
  for (const host::ItemState& item : dialog.items) {
    const auto control = static_cast<HWND>(windows_.Control(dialog, item));
    const std::string which =
        "item " + std::to_string(item.id) + " (" + std::string(host::ItemKindName(item.kind)) + ")";
    // A missing control is reported and the item's other checks are skipped, since each of them
    // sends a message to that window.
    if (control == nullptr) {
      Problem(dialog, which + " has no control");
      continue;
    }
    if (HasCheck(item.kind)) {
      // Only BST_CHECKED counts as on, so an indeterminate state reads as off.
      const bool shown = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (shown != item.on)
        Problem(dialog, which + " shows " + (shown ? "on" : "off") + ", its model is " + (item.on ? "on" : "off"));
    }
    if (ShowsText(item.kind)) {
      const std::string shown = WindowText(control);
      if (shown != item.text) Problem(dialog, which + " shows \"" + shown + "\", its model \"" + item.text + "\"");
    }
    // A picture item passes as long as its static control holds any bitmap; the bitmap's content
    // is not compared.
    if (item.kind == host::ItemKind::kPicture && SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0) == 0)
      Problem(dialog, which + " shows no bitmap");
    if (ShowsText(item.kind)) {
      const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
      // With no palette font, small is always false and every palette-font item is reported; a
      // palette-font item must use exactly that handle, any other font code must match the
      // dialog's handle.
      const bool small = smallFont != nullptr && font == smallFont;
      if (item.font == tl::kPaletteFont ? !small : font != dialogFont)
        Problem(dialog, which + " is not drawn in the font of code " + std::to_string(item.font));
    }
  }
}

// Does nothing until SavePictures has given a folder. The count rises before the name is built, so
// the first is 01; from 10 up there is no pad. With prefix "undo", the third dialog "Tidyline
// dialog" is saved as undo-03-tidyline-dialog.png.
void DialogChecks::TakePicture(const host::DialogState& dialog) {
  if (pictureFolder_.empty()) return;
  ++pictureCount_;
  const std::string number = (pictureCount_ < 10 ? "0" : "") + std::to_string(pictureCount_);
  const std::filesystem::path file = pictureFolder_ / (picturePrefix_ + (picturePrefix_.empty() ? "" : "-") + number +
                                                       "-" + Slug(dialog.name) + ".png");
  std::string error;
  // A capture failure and an encode or write failure end up in the same error string; the path
  // joins pictures_ only when both succeed.
  const std::optional<RgbPicture> picture = PictureOfWindow(windows_.Window(dialog), &error);
  if (picture) error = WritePng(file, *picture);
  if (!error.empty()) {
    Problem(dialog, "no picture: " + error);
    return;
  }
  pictures_.push_back(file);
}

}  // namespace scenarios
