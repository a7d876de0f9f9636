// AI Menu: the host's menu items; an automatic update is recorded on the item.
#include "host/suites/menu.h"

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/registry.h"
#include "host/suites/tables.h"

// The host's record of one menu item; plug-ins only see its address.
struct tl::MenuItemObject {
  std::string text;
  // Empty until slot 8 is called for the item. Each later call replaces the whole update.
  std::optional<host::AutomaticUpdate> update;
};

namespace host {

namespace {

Registry<tl::MenuItemObject>& Items() {
  static Registry<tl::MenuItemObject> items;
  return items;
}

tl::MenuItemObject* Find(tl::MenuItemHandle handle) { return Items().Find(handle); }

// The seven integers are stored in the order given and are not interpreted here. A fault from
// Trace is answered before the lookup, and an unknown item answers a code and records nothing.
tl::ResultCode UpdateAutomatically(tl::MenuItemHandle item, std::int32_t action, std::int32_t ifInArtwork,
                                   std::int32_t ifNotInArtwork, std::int32_t ifSelected, std::int32_t ifNotSelected,
                                   std::int32_t ifTrue, std::int32_t ifNotTrue) {
  if (tl::ResultCode fault = Trace(Suite::kMenu, 8, item, action, ifInArtwork, ifNotInArtwork, ifSelected,
                                   ifNotSelected, ifTrue, ifNotTrue))
    return fault;
  tl::MenuItemObject* found = Find(item);
  if (found == nullptr) return kUnknownObject;
  found->update = AutomaticUpdate{action, ifInArtwork, ifNotInArtwork, ifSelected, ifNotSelected, ifTrue, ifNotTrue};
  return tl::kNoError;
}

}  // namespace

const tl::MenuSuite kMenuTable{{}, UpdateAutomatically};

// The item's address is its handle. The text is moved in, not copied.
tl::MenuItemHandle NewMenuItem(std::string text) {
  tl::MenuItemObject& item = Items().Add();
  item.text = std::move(text);
  return &item;
}

std::vector<MenuItemInfo> MenuItems() {
  std::vector<MenuItemInfo> items;
  // Copies are returned, so changing them does not change the items.
  for (tl::MenuItemObject& item : Items().All()) items.push_back({&item, item.text, item.update});
  return items;
}

std::optional<MenuItemInfo> FindMenuItem(tl::MenuItemHandle handle) {
  const tl::MenuItemObject* item = Find(handle);
  if (item == nullptr) return std::nullopt;
  // Returns the handle that was passed, which is the same address Find resolved.
  return MenuItemInfo{handle, item->text, item->update};
}

void ResetMenus() { Items().Clear(); }

}  // namespace host
