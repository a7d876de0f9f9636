// "AI Matching Art Suite" version 4: finding art by type and attributes.
#pragma once
#include <cstdint>

#include "tidyline/art.h"
#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct MatchingArtSuite {
  void (*reserved0[1])();
  /// Slot 1. Finds the art that matches any of `specs`, in document order.
  /// On success *matches is a memory handle to an array of *count art handles,
  /// which the caller owns and disposes of through the MdMemory suite. With no
  /// match *count is 0 and *matches may be null.
  ResultCode (*GetMatchingArt)(const MatchSpec* specs, std::int16_t specCount,
                               ArtHandle*** matches, std::int32_t* count);
};

}  // namespace tl
