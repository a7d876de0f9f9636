// The plug-in's resources as the native build compiles them, read once.
#pragma once
#include <memory>

#include "host/resources/plugin_resources.h"
#include "host/resources/resource_source.h"

namespace tidyline_test {

inline std::shared_ptr<const host::ResFileSource> CompiledSource() {
  static const std::shared_ptr<const host::ResFileSource> source = host::ResFileSource::FromFile(TIDYLINE_RES_FILE);
  return source;
}

inline const host::PluginResources& Compiled() {
  static const host::PluginResources resources(CompiledSource());
  return resources;
}

}  // namespace tidyline_test
