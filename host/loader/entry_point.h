// Which exported function the host calls to reach a plug-in.
#pragma once
#include <string>

#include "host/loader/plugin_object.h"

namespace host {

struct EntryPoint {
  std::string name;   // the exported function's name; empty when `error` says why not
  std::string error;  // empty on success
};

/// Decides from the plug-in's own description which function is its entry
/// point, or why the library is not a plug-in the host can load.
EntryPoint ResolveEntryPoint(const tl::PluginObject& plugin);

}  // namespace host
