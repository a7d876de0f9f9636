// The entry point comes from the plug-in's property list: a library is a
// plug-in this host loads only if the list says it is of kind "SPEA" for
// interface version 2, and its "wx86" property names the function to call.
#include "host/loader/entry_point.h"

#include "host/resources/plugin_properties.h"
#include "host/resources/resource_error.h"

namespace host {

EntryPoint ResolveEntryPoint(const tl::PluginObject& plugin) {
  if (plugin.resources == nullptr) return {{}, "its resources are not open, so its property list cannot be read"};
  try {
    const std::optional<Bytes> list =
        plugin.resources->Raw(NameOrId::Name(kPropertyListType), NameOrId::Id(kPropertyListId));
    if (!list)
      return {{}, "it has no plug-in property list (resource \"PIPL\" " + std::to_string(kPropertyListId) +
                      "), so it is not a plug-in"};
    return {ReadPluginProperties(*list).entryPoint, {}};
  } catch (const ResourceError& error) {
    return {{}, error.what()};
  }
}

}  // namespace host
