// "SP Blocks Suite" version 2: named blocks of host memory.
#pragma once
#include <cstdint>

#include "tidyline/result.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct BlocksSuite {
  /// Slot 0. Allocates `size` bytes under `name` and stores the address in
  /// *block. The plug-in owns the block until it frees it. Contents are not cleared.
  ResultCode (*AllocateBlock)(std::int32_t size, const char* name, void** block);
  /// Slot 1. Frees a block from slot 0.
  ResultCode (*FreeBlock)(void* block);
};

}  // namespace tl
