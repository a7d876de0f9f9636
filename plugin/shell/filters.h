// Installing the plug-in's filters from its filter string list.
#pragma once
#include "core/globals.h"
#include "tidyline/message.h"

namespace tidyline {

/// Installs one filter per (category, title) pair of the list, its handle in
/// the next filter slot of `globals`, and writes the count once all are in.
tl::ResultCode InstallFilters(tl::HostMessage* message, PluginGlobals& globals);

}  // namespace tidyline
