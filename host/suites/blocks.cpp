// SP Blocks: named blocks of memory. A block comes uncleared, as a real host
// hands it out; it is filled with a pattern so that a plug-in that relies on
// zeroed memory shows it. Freeing anything the host did not hand out, or
// freeing twice, answers a code instead of corrupting the heap.
#include "host/suites/blocks.h"

#include <cstring>
#include <memory>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/tables.h"

namespace host {

namespace {

constexpr unsigned char kUnclearedPattern = 0xA5;

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  std::string name;
  std::int32_t size;
};

std::vector<Block>& Live() {
  static std::vector<Block> blocks;
  return blocks;
}

tl::ResultCode AllocateBlock(std::int32_t size, const char* name, void** block) {
  if (tl::ResultCode fault = Trace(Suite::kBlocks, 0, size, name, block)) return fault;
  if (block == nullptr || size < 0) return kBadParameter;
  // A zero-byte request still gets a distinct address, so that it can be freed.
  std::unique_ptr<unsigned char[]> bytes{new (std::nothrow) unsigned char[size > 0 ? size : 1]};
  if (!bytes) return tl::kOutOfMemory;
  std::memset(bytes.get(), kUnclearedPattern, size > 0 ? static_cast<std::size_t>(size) : 1);
  *block = bytes.get();
  Live().push_back({std::move(bytes), name != nullptr ? name : "", size});
  return tl::kNoError;
}

tl::ResultCode FreeBlock(void* block) {
  if (tl::ResultCode fault = Trace(Suite::kBlocks, 1, block)) return fault;
  auto& live = Live();
  for (auto it = live.begin(); it != live.end(); ++it) {
    if (it->bytes.get() != block) continue;
    live.erase(it);
    return tl::kNoError;
  }
  return kUnknownObject;
}

}  // namespace

const tl::BlocksSuite kBlocksTable{AllocateBlock, FreeBlock};

std::vector<LiveBlock> LiveBlocks() {
  std::vector<LiveBlock> blocks;
  for (const Block& block : Live()) blocks.push_back({block.bytes.get(), block.name, block.size});
  return blocks;
}

void* FindBlock(const std::string& name) {
  const auto& live = Live();
  for (auto it = live.rbegin(); it != live.rend(); ++it)
    if (it->name == name) return it->bytes.get();
  return nullptr;
}

void ResetBlocks() { Live().clear(); }

}  // namespace host
