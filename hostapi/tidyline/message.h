// The record the host passes with every call of the entry point.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tidyline/basic_suite.h"
#include "tidyline/handles.h"

namespace tl {

/// Owned by the host for the duration of one call. The first four fields come
/// with every message; `filter` and `parameters` only with "AI Filter" ones.
struct HostMessage {
  std::int32_t header;      // not read by the plug-in
  PluginRef plugin;         // the plug-in's identity, passed back to the host
  void* globals;            // kept by the host between "Unload" and "Reload"
  const BasicSuite* basic;  // acquire, release and compare
  FilterHandle filter;      // which installed filter the message is for
  MemoryHandle parameters;  // the invocation's FilterParameters, or null
};

/// The entry point every plug-in exports: caller and selector name the event.
using PluginMainProc = ResultCode (*)(const char* caller, const char* selector, HostMessage* message);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(HostMessage, plugin) == 4);
static_assert(offsetof(HostMessage, globals) == 8);
static_assert(offsetof(HostMessage, basic) == 12);
static_assert(offsetof(HostMessage, filter) == 16);
static_assert(offsetof(HostMessage, parameters) == 20);
static_assert(sizeof(HostMessage) == 24);
#endif

/// Protocol strings: the caller and selector of every message.
inline constexpr const char kCallerAccess[] = "SP Access";
inline constexpr const char kCallerInterface[] = "SP Interface";
inline constexpr const char kCallerMenu[] = "AI Menu";
inline constexpr const char kCallerFilter[] = "AI Filter";
inline constexpr const char kSelectorUnload[] = "Unload";
inline constexpr const char kSelectorReload[] = "Reload";
inline constexpr const char kSelectorStartup[] = "Startup";
inline constexpr const char kSelectorShutdown[] = "Shutdown";
inline constexpr const char kSelectorAbout[] = "About";
inline constexpr const char kSelectorGo[] = "AI Go";
inline constexpr const char kSelectorUpdate[] = "AI Update";
inline constexpr const char kSelectorGetParameters[] = "AI Get Parameters";

}  // namespace tl
