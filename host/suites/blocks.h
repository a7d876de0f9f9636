// Named blocks of host memory (the "SP Blocks Suite"), as the host sees them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct LiveBlock {
  void* address;
  std::string name;
  std::int32_t size;
};

/// Blocks allocated and not yet freed, oldest first.
std::vector<LiveBlock> LiveBlocks();

/// The live block called `name` allocated last, or null.
void* FindBlock(const std::string& name);

/// Frees every live block and forgets them.
void ResetBlocks();

}  // namespace host
