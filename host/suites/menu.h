// Items of the host's menus (the "AI Menu Suite").
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tidyline/handles.h"

namespace host {

/// The seven integers of an automatic update: action, if in artwork, if not
/// in artwork, if selected, if not selected, if true, if not true.
using AutomaticUpdate = std::array<std::int32_t, 7>;

struct MenuItemInfo {
  tl::MenuItemHandle handle;
  std::string text;
  std::optional<AutomaticUpdate> update;  // set by the suite's slot 8
};

/// A new menu item: the host's filter installation makes one per filter.
tl::MenuItemHandle NewMenuItem(std::string text);

/// Every item, oldest first.
std::vector<MenuItemInfo> MenuItems();

/// The item behind `handle`, if the host made it.
std::optional<MenuItemInfo> FindMenuItem(tl::MenuItemHandle handle);

/// Forgets every item.
void ResetMenus();

}  // namespace host
