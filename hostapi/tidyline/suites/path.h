// "AI Path Suite" version 4: the segments of a path.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"
#include "tidyline/segment.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct PathSuite {
  /// Slot 0. Number of segments of the path.
  ResultCode (*GetSegmentCount)(ArtHandle path, std::int16_t* count);
  void (*reserved1[1])();
  /// Slot 2. Copies `count` segments from index `first` into `segments`.
  ResultCode (*GetSegments)(ArtHandle path, std::int16_t first, std::int16_t count, SegmentRecord* segments);
  /// Slot 3. Replaces `count` segments from index `first` with `segments`.
  ResultCode (*SetSegments)(ArtHandle path, std::int16_t first, std::int16_t count, const SegmentRecord* segments);
  void (*reserved4_5[2])();
  /// Slot 6. *closed becomes non-zero when the path is closed.
  ResultCode (*GetClosed)(ArtHandle path, std::int32_t* closed);
};

}  // namespace tl
