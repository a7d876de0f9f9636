/*
 * Holds the current plug-in's resources in one file-local shared pointer; CurrentPluginResources
 * hands out a non-owning pointer, null until one is set.
 */
#include "host/resources/current.h"

namespace host {

namespace {
std::shared_ptr<const PluginResources> gCurrent;
}  // namespace

void SetCurrentPluginResources(std::shared_ptr<const PluginResources> resources) { gCurrent = std::move(resources); }

const PluginResources* CurrentPluginResources() { return gCurrent.get(); }

}  // namespace host
