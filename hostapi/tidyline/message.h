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
/// [main-thread]
using PluginMainProc = ResultCode (*)(const char* caller, const char* selector, HostMessage* message);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(HostMessage, plugin) == 4);
static_assert(offsetof(HostMessage, globals) == 8);
static_assert(offsetof(HostMessage, basic) == 12);
static_assert(offsetof(HostMessage, filter) == 16);
static_assert(offsetof(HostMessage, parameters) == 20);
static_assert(sizeof(HostMessage) == 24);
#endif

/// Which thread calls what, marked on each message and suite function:
///
/// [main-thread]  The host's main thread: the one that opened the library
///                and sent it "Startup". A host sends every message on it,
///                one at a time, and a message handled there may have
///                another sent inside it only from within one of its own
///                suite calls (a dialog's event, say), on that same thread.
///                The plug-in calls the suites on it too, and only while it
///                handles a message. It starts no thread of its own.
///
/// Our hosts keep to it: tidyline-host, tidyline-dialogs, the scenarios and
/// the tests send from their one thread; the `tidyline` command sends from
/// its main thread, and with --jobs each worker is a forked process that
/// sends "AI Go" to its own copy of the plug-in from its one thread (the
/// command's other threads read, write and report progress, and never call
/// the plug-in or its suites); the page runs the command in a worker, on
/// the module's one thread.

/// Protocol strings: the caller and selector of every message.
///
///   caller          selector             thread         sent
///   "SP Access"     "Unload"             [main-thread]  before the host closes the library
///   "SP Access"     "Reload"             [main-thread]  once the host has opened it again
///   "SP Interface"  "Startup"            [main-thread]  first, once the library is open
///   "SP Interface"  "About"              [main-thread]  to show the about box
///   "SP Interface"  "Shutdown"           [main-thread]  last, before the host lets it go
///   "AI Menu"       "AI Go"              [main-thread]  for a menu item of the plug-in
///   "AI Menu"       "AI Update"          [main-thread]  to update such a menu item
///   "AI Filter"     "AI Get Parameters"  [main-thread]  for a filter's parameters (its dialog)
///   "AI Filter"     "AI Go"              [main-thread]  to run a filter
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
