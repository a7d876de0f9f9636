// Estimating the dominant axis of a selection from its chords.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tidyline {

/// Writes the mean direction, in degrees, of the heaviest of up to eight bins
/// of similar chord directions, weighted by rounded chord length.
tl::ResultCode EstimateDominantAxis(tl::ArtHandle** paths, std::int32_t count, float& degrees);

}  // namespace tidyline
