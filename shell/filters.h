// Installing the plug-in's filters from its filter string list.
#pragma once
#include "tidyline/message.h"

namespace tidyline {

/// String list of (category, title) pairs, one pair per filter.
inline constexpr int kFilterStringList = 16000;
inline constexpr char kFilterName[] = "Tidyline";

tl::ResultCode InstallFilters(tl::HostMessage* message);

}  // namespace tidyline
