#include "shell/filters.h"

#include "core/strings.h"
#include "core/suites.h"
#include "tidyline/plugin_names.h"

namespace tidyline {

namespace {

constexpr int kMenuTextSize = 65;

// Reads one entry of the filter list. The host's code decides nothing but
// this: a read that failed leaves the buffer in whatever state the host left
// it, so it counts as an empty entry. A text is always cut at the buffer's end.
void ReadMenuText(tl::HostMessage* message, std::int16_t index, char* text) {
  if (AdmBasic()->GetIndexString(message->plugin, tl::kFilterStringList, index, text, kMenuTextSize) != tl::kNoError)
    text[0] = '\0';
  text[kMenuTextSize - 1] = '\0';
}

}  // namespace

tl::ResultCode InstallFilters(tl::HostMessage* message, PluginGlobals& globals) {
  std::int16_t count = 0;
  char category[kMenuTextSize];
  char title[kMenuTextSize];
  // Entry 0 is a note; pairs run from entry 1 and end at the first empty category.
  for (std::int16_t index = 1; index < 2 * kFilterSlots; index += 2) {
    ReadMenuText(message, index, category);
    if (category[0] == '\0') break;
    ReadMenuText(message, static_cast<std::int16_t>(index + 1), title);
    ToLengthPrefixed(category);
    ToLengthPrefixed(title);
    tl::FilterMenuText text{reinterpret_cast<unsigned char*>(category), reinterpret_cast<unsigned char*>(title)};
    tl::FilterHandle* slot = &globals.filters[count];
    tl::ResultCode result = Filter()->AddFilter(message->plugin, tl::kFilterName, &text, 0, slot);
    if (result != tl::kNoError) return result;
    tl::MenuItemHandle item = nullptr;
    result = Filter()->GetFilterMenuItem(*slot, &item);
    if (result != tl::kNoError) return result;
    // Enabled only while the selection holds paths.
    result = Menu()->UpdateAutomatically(item, 1, 0, 0, 2, 0, 0, 0);
    if (result != tl::kNoError) return result;
    ++count;
  }
  globals.filterCount = count;
  return tl::kNoError;
}

}  // namespace tidyline
