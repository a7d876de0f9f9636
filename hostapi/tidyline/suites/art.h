// "AI Art Suite" version 9: the document's art tree.
#pragma once
#include <cstdint>

#include "tidyline/geometry.h"
#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct ArtSuite {
  void (*reserved0_5[6])();
  /// Slot 6. The art's type code (see tidyline/art.h).
  ResultCode (*GetArtType)(ArtHandle art, std::int16_t* type);
  void (*reserved7_9[3])();
  /// Slot 10. First child of a container, or null when it has none.
  ResultCode (*GetFirstChild)(ArtHandle art, ArtHandle* child);
  /// Slot 11. Next sibling, or null after the last child.
  ResultCode (*GetNextSibling)(ArtHandle art, ArtHandle* sibling);
  void (*reserved12[1])();
  /// Slot 13. Bounds of the drawn curve.
  ResultCode (*GetBounds)(ArtHandle art, RealRect* bounds);
};

}  // namespace tl
