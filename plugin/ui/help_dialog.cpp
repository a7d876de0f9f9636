/*
 * Opens the help dialog modally when the mode dialog's help button is notified, and on init sets
 * the four description items, ids 6 to 9, in the palette font.
 */
#include "ui/help_dialog.h"

#include "core/suites.h"
#include "tidyline/plugin_names.h"

namespace tidyline {

namespace {
// The four mode descriptions, drawn in the host's smaller font.
constexpr std::int32_t kFirstDescription = 6;
constexpr std::int32_t kLastDescription = 9;
}  // namespace

void HelpButtonNotify(tl::ItemRef item, tl::NotifierRef notifier) {
  const tl::PluginRef plugin = AdmItem()->GetPluginRef(item);
  AdmDialog()->Modal(plugin, tl::kHelpDialogName, tl::kHelpDialogId, 0, HelpDialogInit, nullptr);
  // This runs only after the modal help dialog has closed, so the help button gets its default
  // handling once the help has been dismissed.
  AdmItem()->DefaultNotify(item, notifier);
}

std::int32_t HelpDialogInit(tl::DialogRef dialog) {
  for (std::int32_t id = kFirstDescription; id <= kLastDescription; ++id)
    AdmItem()->SetFont(AdmDialog()->GetItem(dialog, id), tl::kPaletteFont);
  return 0;
}

}  // namespace tidyline
