/*
 * Installs one host filter for each (category, title) pair in the plug-in's filter string list.
 * Each handle is recorded in gGlobals->filters in order, and the count is recorded only after
 * every pair has succeeded.
 */
#include "shell/filters.h"

#include "shell/globals.h"
#include "shell/strings.h"
#include "shell/suites.h"

namespace tidyline {

namespace {
constexpr int kMenuTextSize = 65;
}

tl::ResultCode InstallFilters(tl::HostMessage* message) {
  std::int16_t count = 0;
  char category[kMenuTextSize];
  char title[kMenuTextSize];
  // Entry 0 is a note; pairs run from entry 1 and end at the first empty category.
  for (std::int16_t index = 1; index < 2 * kFilterSlots; index += 2) {
    // With ten slots the index runs 1, 3, …, 19, so at most ten filters are installed, into slots
    // 0 to 9.
    AdmBasic()->GetIndexString(message->plugin, kFilterStringList, index, category, kMenuTextSize);
    if (category[0] == '\0') break;
    AdmBasic()->GetIndexString(message->plugin, kFilterStringList, index + 1, title, kMenuTextSize);
    // Both texts are turned into length-prefixed form in place before the host receives them.
    ToLengthPrefixed(category);
    ToLengthPrefixed(title);
    tl::FilterMenuText text{reinterpret_cast<unsigned char*>(category), reinterpret_cast<unsigned char*>(title)};
    tl::FilterHandle* slot = &gGlobals->filters[count];
    tl::ResultCode result = Filter()->AddFilter(message->plugin, kFilterName, &text, 0, slot);
    // A failure returns at once, leaving filterCount unwritten even though earlier slots already
    // hold handles.
    if (result != tl::kNoError) return result;
    tl::MenuItemHandle item = nullptr;
    result = Filter()->GetFilterMenuItem(*slot, &item);
    if (result != tl::kNoError) return result;
    // Enabled only while the selection holds paths.
    result = Menu()->UpdateAutomatically(item, 1, 0, 0, 2, 0, 0, 0);
    if (result != tl::kNoError) return result;
    ++count;
  }
  gGlobals->filterCount = count;
  return tl::kNoError;
}

}  // namespace tidyline
