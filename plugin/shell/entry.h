// Routing of host messages to their handlers.
#pragma once
#include "tidyline/message.h"

namespace tidyline {

/// Messages other than "SP Interface" ones, after the suites are held.
tl::ResultCode DispatchHostMessage(const char* caller, const char* selector, tl::HostMessage* message);

tl::ResultCode FilterGetParameters(tl::HostMessage* message);
tl::ResultCode FilterGo(tl::HostMessage* message);
tl::ResultCode MenuGo(tl::HostMessage* message);
tl::ResultCode MenuUpdate(tl::HostMessage* message);

}  // namespace tidyline

/// The library's one exported function.
extern "C"
#ifdef _WIN32
    __declspec(dllexport)
#else
    __attribute__((visibility("default")))
#endif
    tl::ResultCode PluginMain(const char* caller, const char* selector, tl::HostMessage* message);
