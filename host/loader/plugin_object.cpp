#include "host/loader/plugin_object.h"

#include <set>

namespace {

// Every record in existence. Looking a reference up compares addresses
// only: nothing is read through a reference until it is found here.
std::set<const tl::PluginObject*>& Records() {
  static std::set<const tl::PluginObject*> records;
  return records;
}

}  // namespace

tl::PluginObject::PluginObject(std::filesystem::path library_, host::LibraryHandle module_,
                               std::shared_ptr<const host::PluginResources> resources_)
    : library(std::move(library_)), module(module_), resources(std::move(resources_)) {
  Records().insert(this);
}

tl::PluginObject::~PluginObject() { Records().erase(this); }

namespace host {

const tl::PluginObject* FindPluginObject(tl::PluginRef plugin) {
  if (plugin == nullptr) return nullptr;
  const auto found = Records().find(plugin);
  return found != Records().end() ? *found : nullptr;
}

const PluginResources* PluginResourcesOf(tl::PluginRef plugin) {
  const tl::PluginObject* record = FindPluginObject(plugin);
  return record != nullptr ? record->resources.get() : nullptr;
}

}  // namespace host
