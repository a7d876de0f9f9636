// Host memory handles (the "AI MdMemory Suite"): a handle is the address of a
// master pointer, which addresses the block. Other host code creates handles
// for the plug-in here too, so that every handle is tracked the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace host {

/// A new handle to `size` uncleared bytes, or null when `size` is negative or
/// memory runs out. Whoever ends up holding it disposes of it.
tl::MemoryHandle NewMemoryHandle(std::int32_t size);

/// Disposes of a handle as the suite's slot 1 does, without tracing: 0, or an
/// error code for a handle that is unknown or already disposed of.
tl::ResultCode DisposeMemoryHandle(tl::MemoryHandle handle);

/// Handles not yet disposed of, oldest first.
std::vector<tl::MemoryHandle> LiveHandles();

/// Size of a live handle's block, or -1.
std::int32_t HandleSize(tl::MemoryHandle handle);

/// How often disposal was asked for `handle` (the first succeeds, any later
/// one answers an error); 0 for a handle the host never handed out.
int DisposalCount(tl::MemoryHandle handle);

/// Frees every block and forgets every handle.
void ResetMemoryHandles();

}  // namespace host
