// ADM Basic as the host sees it: string lists read from the resources of the
// plug-in a reference names, and alerts (recorded through host/core/alerts.h).
// A reference that names no plug-in answers kUnknownObject (host/core/codes.h).
#pragma once
#include "tidyline/result.h"

namespace host {

/// The string-list read finds no resources for the plug-in (its library is
/// closed), or the string table that holds the entry is damaged.
inline constexpr tl::ResultCode kNoStringTables = tl::FourChar("!Str");

}  // namespace host
