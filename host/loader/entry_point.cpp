#include "host/loader/entry_point.h"

namespace host {

EntryPoint ResolveEntryPoint(const tl::PluginObject&) {
  // The plug-in's property list is not read yet: until it is, the host takes
  // the name every plug-in of this interface exports.
  return {"PluginMain", {}};
}

}  // namespace host
