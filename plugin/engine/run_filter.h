// One run of the filter over the selected paths.
#pragma once
#include <cstdint>

#include "core/globals.h"
#include "tidyline/geometry.h"
#include "tidyline/handles.h"
#include "tidyline/message.h"

namespace tidyline {

/// The selected paths; on success *paths is non-null and *count >= 1.
tl::ResultCode GatherSelectedPaths(tl::ArtHandle*** paths, std::int32_t* count);

/// Centre of the union of the bounds of all gathered art.
tl::ResultCode SelectionCentre(tl::ArtHandle** paths, std::int32_t count, tl::RealPoint* pivot);

/// Straightens the selected paths in the mode of the message's parameters
/// block, or in `lastMode` when it carries none, and tags each with the axis
/// angle (tl::kAxisTagName). Once the selection is gathered, `lastMode`
/// becomes the mode of this run.
tl::ResultCode RunFilter(const tl::HostMessage* message, SnapMode& lastMode);

}  // namespace tidyline
