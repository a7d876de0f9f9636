// The host's filter menu (the "AI Filter Suite"): every filter a plug-in has
// installed, with the texts the user sees.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tidyline/handles.h"

namespace host {

struct InstalledFilter {
  tl::FilterHandle handle;
  tl::PluginRef plugin;
  std::string name;      // the plug-in's name for the filter
  std::string category;  // the submenu of the filter menu
  std::string title;     // the item in that submenu
  std::int32_t options;
  tl::MenuItemHandle menuItem;
};

/// Every installed filter, in the order installed.
std::vector<InstalledFilter> InstalledFilters();

std::optional<InstalledFilter> FindFilter(tl::FilterHandle handle);

/// Forgets every filter.
void ResetFilters();

}  // namespace host
