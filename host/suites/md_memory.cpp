// AI MdMemory: relocatable memory handles. Master pointers live until the host
// is reset, so a handle's address is never reused within a run: disposing of a
// handle twice is recognised and counted instead of freeing someone else's
// block. A disposed handle's master pointer is set to null.
#include "host/suites/md_memory.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <new>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/tables.h"

namespace host {

namespace {

constexpr unsigned char kUnclearedPattern = 0xA5;

struct HandleRecord {
  void* master = nullptr;  // the handle is &master
  std::unique_ptr<unsigned char[]> bytes;
  std::int32_t size = 0;
  int disposals = 0;
};

struct MemoryState {
  std::deque<HandleRecord> records;  // a deque keeps each master pointer in place
  std::map<tl::MemoryHandle, HandleRecord*> byHandle;
};

MemoryState& State() {
  static MemoryState state;
  return state;
}

HandleRecord* Find(tl::MemoryHandle handle) {
  const auto found = State().byHandle.find(handle);
  return found == State().byHandle.end() ? nullptr : found->second;
}

tl::ResultCode NewHandle(std::int32_t size, tl::MemoryHandle* handle) {
  if (tl::ResultCode fault = Trace(Suite::kMdMemory, 0, size, handle)) return fault;
  if (handle == nullptr || size < 0) return kBadParameter;
  tl::MemoryHandle created = NewMemoryHandle(size);
  if (created == nullptr) return tl::kOutOfMemory;
  *handle = created;
  return tl::kNoError;
}

tl::ResultCode DisposeHandle(tl::MemoryHandle handle) {
  if (tl::ResultCode fault = Trace(Suite::kMdMemory, 1, handle)) return fault;
  return DisposeMemoryHandle(handle);
}

}  // namespace

const tl::MdMemorySuite kMdMemoryTable{NewHandle, DisposeHandle};

tl::MemoryHandle NewMemoryHandle(std::int32_t size) {
  if (size < 0) return nullptr;
  const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
  std::unique_ptr<unsigned char[]> block{new (std::nothrow) unsigned char[bytes]};
  if (!block) return nullptr;
  std::memset(block.get(), kUnclearedPattern, bytes);
  HandleRecord& record = State().records.emplace_back();
  record.bytes = std::move(block);
  record.master = record.bytes.get();
  record.size = size;
  State().byHandle[&record.master] = &record;
  return &record.master;
}

tl::ResultCode DisposeMemoryHandle(tl::MemoryHandle handle) {
  HandleRecord* record = Find(handle);
  if (record == nullptr) return kUnknownObject;
  if (++record->disposals > 1) return kUnknownObject;
  record->bytes.reset();
  record->master = nullptr;
  return tl::kNoError;
}

std::vector<tl::MemoryHandle> LiveHandles() {
  std::vector<tl::MemoryHandle> live;
  for (HandleRecord& record : State().records)
    if (record.disposals == 0) live.push_back(&record.master);
  return live;
}

std::int32_t HandleSize(tl::MemoryHandle handle) {
  const HandleRecord* record = Find(handle);
  return record != nullptr && record->disposals == 0 ? record->size : -1;
}

int DisposalCount(tl::MemoryHandle handle) {
  const HandleRecord* record = Find(handle);
  return record != nullptr ? record->disposals : 0;
}

void ResetMemoryHandles() { State() = MemoryState{}; }

}  // namespace host
