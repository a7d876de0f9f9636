// AI Filter: installs filters in the host's filter menu. The menu texts come
// length-prefixed and are copied; each filter gets one menu item.
#include "host/suites/filter.h"

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/menu.h"
#include "host/suites/registry.h"
#include "host/suites/tables.h"

// The host's record of one installed filter; plug-ins only see its address.
struct tl::FilterObject {
  // The record's only state. FindFilter and InstalledFilters hand out copies of it, so a caller
  // cannot change an installed filter through them.
  host::InstalledFilter info;
};

namespace host {

namespace {

// Function-local static, so the registry is built on first use. A filter's handle is the address
// of the object Add returns, and Find maps a handle back to that object.
Registry<tl::FilterObject>& Filters() {
  static Registry<tl::FilterObject> filters;
  return filters;
}

tl::FilterObject* Find(tl::FilterHandle handle) { return Filters().Find(handle); }

// The first byte is the length (0 to 255) and that many characters follow, with no terminator
// read. For example, the bytes {3, 'B', 'l', 'r'} give "Blr".
std::string FromLengthPrefixed(const unsigned char* text) {
  return std::string{reinterpret_cast<const char*>(text + 1), text[0]};
}

// All pointers are checked before anything is added, so a bad parameter leaves no half-made
// filter. Each call adds a new filter and a new menu item, even when the name repeats.
tl::ResultCode AddFilter(tl::PluginRef plugin, const char* name, const tl::FilterMenuText* text,
                         std::int32_t options, tl::FilterHandle* filter) {
  if (tl::ResultCode fault = Trace(Suite::kFilter, 0, plugin, name, text, options, filter)) return fault;
  if (name == nullptr || text == nullptr || text->category == nullptr || text->title == nullptr ||
      filter == nullptr)
    return kBadParameter;
  tl::FilterObject& added = Filters().Add();
  InstalledFilter& info = added.info;
  info.handle = &added;
  info.plugin = plugin;
  info.name = name;
  info.category = FromLengthPrefixed(text->category);
  info.title = FromLengthPrefixed(text->title);
  info.options = options;
  // The menu item shows the title, not the plug-in's name for the filter.
  info.menuItem = NewMenuItem(info.title);
  *filter = &added;
  return tl::kNoError;
}

tl::ResultCode GetFilterMenuItem(tl::FilterHandle filter, tl::MenuItemHandle* item) {
  if (tl::ResultCode fault = Trace(Suite::kFilter, 6, filter, item)) return fault;
  if (item == nullptr) return kBadParameter;
  const tl::FilterObject* found = Find(filter);
  // An unknown handle answers a code and leaves *item unwritten.
  if (found == nullptr) return kUnknownObject;
  *item = found->info.menuItem;
  return tl::kNoError;
}

}  // namespace

const tl::FilterSuite kFilterTable{AddFilter, {}, GetFilterMenuItem};

std::vector<InstalledFilter> InstalledFilters() {
  std::vector<InstalledFilter> filters;
  for (const tl::FilterObject& filter : Filters().All()) filters.push_back(filter.info);
  return filters;
}

std::optional<InstalledFilter> FindFilter(tl::FilterHandle handle) {
  const tl::FilterObject* found = Find(handle);
  if (found == nullptr) return std::nullopt;
  return found->info;
}

// The menu items these filters made are kept until ResetMenus is called.
void ResetFilters() { Filters().Clear(); }

}  // namespace host
