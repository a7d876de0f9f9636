// ADM Basic as the host sees it: string lists read from the resources of the
// plug-in being served, and alerts (recorded through host/core/alerts.h).
#pragma once
#include "tidyline/result.h"

namespace host {

/// The string-list read finds no plug-in resources (no library is open), or
/// the string table that holds the entry is damaged.
inline constexpr tl::ResultCode kNoStringTables = tl::FourChar("!Str");

}  // namespace host
