// The plug-in's persistent state: one block of host memory that outlives
// unloading and reloading of the library, and the handlers of its life cycle.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tidyline/message.h"

namespace tidyline {

/// A SnapMode: 1 page axes, 2 constrain angle, 3 dominant axis, 4 collapse only.
using SnapMode = std::int16_t;
inline constexpr SnapMode kModeHorizontalVertical = 1;
inline constexpr SnapMode kModeConstrainAngle = 2;
inline constexpr SnapMode kModeDominantAxis = 3;
inline constexpr SnapMode kModeCollapseOnly = 4;

inline constexpr int kFilterSlots = 10;

struct PluginGlobals {
  std::int32_t reserved0;
  tl::FilterHandle filters[kFilterSlots];  // handle of the n-th installed filter at [n - 1]
  std::int32_t filterCount;                // written once installation completes
  const tl::BasicSuite* basic;             // that of the "Startup" message
  std::int32_t reserved1[3];
  std::int16_t reserved2;
  SnapMode lastMode;                       // the mode of the last run, kept in the settings
  unsigned char reserved3[512];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PluginGlobals) == 580);
static_assert(offsetof(PluginGlobals, filters) == 4);
static_assert(offsetof(PluginGlobals, filterCount) == 44);
static_assert(offsetof(PluginGlobals, basic) == 48);
static_assert(offsetof(PluginGlobals, lastMode) == 66);
#endif

/// The block while the library holds it; null before "Startup", after
/// "Shutdown" and between "Unload" and "Reload".
extern PluginGlobals* gGlobals;

inline constexpr char kGlobalsBlockName[] = "globals";

tl::ResultCode HandleStartup(tl::HostMessage* message);
tl::ResultCode HandleShutdown(tl::HostMessage* message);
tl::ResultCode HandleUnload(tl::HostMessage* message);
tl::ResultCode HandleReload(tl::HostMessage* message);
tl::ResultCode HandleAbout(tl::HostMessage* message);

}  // namespace tidyline
