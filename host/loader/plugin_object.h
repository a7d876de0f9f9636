// The host's record of one loaded plug-in. Plug-ins see only its address, the
// plug-in reference of every message, and pass it back to the host when they
// read their string lists, install a filter or open a dialog; host code turns
// it back into this record to find the plug-in's resources.
#pragma once
#include <filesystem>
#include <memory>

#include "host/loader/library.h"
#include "host/resources/plugin_resources.h"
#include "tidyline/handles.h"

struct tl::PluginObject {
  std::filesystem::path library;  // the library file, as an absolute path
  host::LibraryHandle module = nullptr;  // the open library; null while unloaded
  /// Its compiled resources while the library is open; also the host's
  /// current plug-in resources then (host/resources/current.h).
  std::shared_ptr<const host::PluginResources> resources;
};
