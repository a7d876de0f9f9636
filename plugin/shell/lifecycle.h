// The plug-in's life cycle: the globals block made at "Startup", handed to
// the host at "Unload" and taken back at "Reload", freed at "Shutdown"; and
// the about box. The shell is the only code that touches the block.
#pragma once
#include "core/globals.h"
#include "tidyline/message.h"

namespace tidyline {

/// The block while the library holds it; null before "Startup", after
/// "Shutdown" and between "Unload" and "Reload".
extern PluginGlobals* gGlobals;

/// Makes the block, installs the filters, then reads the settings.
tl::ResultCode HandleStartup(tl::HostMessage* message);
tl::ResultCode HandleShutdown(tl::HostMessage* message);
tl::ResultCode HandleUnload(tl::HostMessage* message);
tl::ResultCode HandleReload(tl::HostMessage* message);
tl::ResultCode HandleAbout(tl::HostMessage* message);

}  // namespace tidyline
