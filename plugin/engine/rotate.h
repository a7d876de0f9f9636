// Turning art about a point through the host's matrix operations.
#pragma once
#include "tidyline/geometry.h"
#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tidyline {

/// Turns every path in `art` (descending groups and compound paths) by
/// `degrees` about `pivot`; other art is left alone.
tl::ResultCode RotateArtAboutPivot(tl::ArtHandle art, float degrees, const tl::RealPoint* pivot);

}  // namespace tidyline
