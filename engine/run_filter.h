// One run of the filter over the selected paths.
#pragma once
#include <cstdint>

#include "tidyline/geometry.h"
#include "tidyline/handles.h"
#include "tidyline/message.h"

namespace tidyline {

/// Name and type of the tag set on every straightened path: the axis angle
/// in radians, as text.
inline constexpr char kAxisTagName[] = "VOZuvuvIvadiroz";
inline constexpr char kAxisTagType[] = "string";

/// The selected paths; on success *paths is non-null and *count >= 1.
tl::ResultCode GatherSelectedPaths(tl::ArtHandle*** paths, std::int32_t* count);

/// Centre of the union of the bounds of all gathered art.
tl::ResultCode SelectionCentre(tl::ArtHandle** paths, std::int32_t count, tl::RealPoint* pivot);

tl::ResultCode RunFilter(tl::HostMessage* message);

}  // namespace tidyline
