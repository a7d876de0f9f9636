// The plug-in's persistent state: one block of host memory that outlives
// unloading and reloading of the library. Only the shell holds it; the
// engine and the dialogs are handed the mode they need.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tidyline/basic_suite.h"
#include "tidyline/handles.h"
#include "tidyline/plugin_names.h"

namespace tidyline {

using tl::SnapMode;
using tl::kModeHorizontalVertical;
using tl::kModeConstrainAngle;
using tl::kModeDominantAxis;
using tl::kModeCollapseOnly;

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

}  // namespace tidyline
