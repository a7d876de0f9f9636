// "AI MdMemory Suite" version 1: relocatable memory handles.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct MdMemorySuite {
  /// Slot 0. Creates a handle to a block of `size` bytes and stores it in
  /// *handle. The block is the host's; whoever keeps the handle disposes of it.
  ResultCode (*NewHandle)(std::int32_t size, MemoryHandle* handle);
  /// Slot 1. Disposes of a handle and its block.
  ResultCode (*DisposeHandle)(MemoryHandle handle);
};

}  // namespace tl
