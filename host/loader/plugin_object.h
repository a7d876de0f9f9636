// The host's record of one loaded plug-in. Plug-ins see only its address, the
// plug-in reference of every message, and pass it back to the host when they
// read their string lists, install a filter or open a dialog; host code turns
// it back into this record to find the plug-in's resources. A reference the
// host never handed out, or one whose record is gone, names no plug-in: the
// host refuses it rather than reading through it.
#pragma once
#include <filesystem>
#include <memory>

#include "host/loader/library.h"
#include "host/resources/plugin_resources.h"
#include "tidyline/handles.h"

struct tl::PluginObject {
  /// Known to the host, as a reference, for as long as it exists.
  explicit PluginObject(std::filesystem::path library = {}, host::LibraryHandle module = nullptr,
                        std::shared_ptr<const host::PluginResources> resources = nullptr);
  ~PluginObject();
  PluginObject(const PluginObject&) = delete;
  PluginObject& operator=(const PluginObject&) = delete;

  std::filesystem::path library;  // the library file, as an absolute path
  host::LibraryHandle module = nullptr;  // the open library; null while unloaded
  /// Its compiled resources while the library is open.
  std::shared_ptr<const host::PluginResources> resources;
};

namespace host {

/// The record a plug-in reference names; null for a null reference or one
/// that names no record of this host.
const tl::PluginObject* FindPluginObject(tl::PluginRef plugin);

/// The resources of the plug-in a reference names while they are loaded;
/// null for a reference that names no plug-in, or one whose library is closed.
const PluginResources* PluginResourcesOf(tl::PluginRef plugin);

}  // namespace host
