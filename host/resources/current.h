// The resources of the plug-in the host is serving now. The loader sets them
// when it loads a library and clears them when it unloads it; host operations
// that read the plug-in's resources (string lists, dialogs) look here.
#pragma once
#include <memory>

#include "host/resources/plugin_resources.h"

namespace host {

void SetCurrentPluginResources(std::shared_ptr<const PluginResources> resources);
/// Null while no plug-in's resources are loaded.
const PluginResources* CurrentPluginResources();

}  // namespace host
