// Subpaths kept in little room while a drawing waits to be written back.
//
// The writer needs every path exactly as it was read, to tell whether the run
// changed it and to give an untouched point back its own coordinates. Held as
// host segment records, that copy is 28 bytes a segment, more than the file's
// own text of it. Here a segment keeps its anchor and only the direction
// points that lie off it (compared bit for bit), so a straight segment takes
// 9 bytes and a curve at most 25, and the counts take a byte each where they
// are under 128 (64 for a subpath's segments).
//
// The bytes of many elements lie side by side in blocks of a CompactStore,
// which gives them back all at once: a drawing of many small paths would
// otherwise spend more on the allocator's own records, and on its time, than
// on the points.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "svg/path_data.h"

namespace tl::svg {

/// An allocator whose new elements are left as they come, not zeroed: room
/// for kept subpaths is written over as soon as it is made.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() noexcept = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

/// A block of kept subpaths' bytes.
using CompactBlock = std::vector<std::byte, UninitializedAllocator<std::byte>>;

/// Room for the kept subpaths of many elements, in blocks given back when
/// the store goes. One thread at a time adds to a store.
class CompactStore {
 public:
  /// Room for `size` bytes, which stay where they are for as long as the store.
  std::byte* Room(std::size_t size);
  /// Takes over a block of bytes kept subpaths were written into elsewhere
  /// (CompactSubpaths::Append); they stay where they are.
  void Adopt(CompactBlock&& block);

 private:
  // New blocks are this big, but for room bigger than a quarter of one,
  // which gets a block of its own.
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  std::vector<CompactBlock> blocks_;
  std::byte* free_ = nullptr;  // in the block Room is filling
  std::size_t left_ = 0;
};

/// Subpaths kept compactly, in the bytes of a CompactStore or of a block
/// given to one: a view, valid for as long as those bytes.
class CompactSubpaths {
 public:
  // The layout: the number of subpaths, then subpath after subpath its
  // segment count times two plus its closed flag, each count in the bytes
  // of a variable-length integer (seven bits a byte, the low ones first, the
  // top bit set on all but the last byte); then per segment a byte saying
  // what follows (these bits), the anchor, and each part the byte names.
  enum Stored : std::uint8_t { kIn = 1, kOut = 2, kFlags = 4 };

  /// Keeps `subpaths` in room of `store`, replacing what was kept.
  void Assign(const std::vector<Subpath>& subpaths, CompactStore& store);

  /// Appends the kept form of `subpaths` to `block`. Once the block is whole,
  /// View(block.data() + where it began) keeps them.
  static void Append(const std::vector<Subpath>& subpaths, CompactBlock& block);
  static CompactSubpaths View(const std::byte* bytes);

  /// How many subpaths are kept.
  std::size_t size() const {
    if (bytes_ == nullptr) return 0;
    const std::byte* at = bytes_;
    return TakeCount(at);
  }

  /// Calls f(segments) with each subpath's number of segments, in order,
  /// reading no point.
  template <typename F>
  void ForEachSegmentCount(F&& f) const;

  /// The subpaths as they were given, bit for bit.
  std::vector<Subpath> Expand() const;
  /// The same into `out`, whose room is used again: a writer expands one
  /// element after another.
  void ExpandInto(std::vector<Subpath>& out) const;

  /// True when `test` holds for every point kept: each anchor and each
  /// direction point off its anchor (one on its anchor is that point).
  template <typename Test>
  bool AllPoints(Test test) const;

  /// The bytes one kept segment takes, its byte of parts among them.
  static constexpr std::size_t SegmentSize(std::uint8_t parts) {
    return 1 + sizeof(RealPoint) * (1 + ((parts & kIn) != 0) + ((parts & kOut) != 0)) +
           ((parts & kFlags) != 0 ? sizeof(std::uint32_t) : 0);
  }

  /// Reads a count written as a variable-length integer at `at`, and moves
  /// `at` past it.
  static std::uint32_t TakeCount(const std::byte*& at) {
    std::uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<std::uint8_t>(*at++);
      value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
  }

 private:
  // The bytes hold every count and say where each subpath and segment ends,
  // so the view is one pointer: a drawing holds one of these per element.
  const std::byte* bytes_ = nullptr;
};

template <typename F>
void CompactSubpaths::ForEachSegmentCount(F&& f) const {
  if (bytes_ == nullptr) return;
  const std::byte* at = bytes_;
  const std::uint32_t subpaths = TakeCount(at);
  for (std::uint32_t sub = 0; sub < subpaths; ++sub) {
    const std::uint32_t segments = TakeCount(at) >> 1;
    f(static_cast<std::size_t>(segments));
    if (sub + 1 == subpaths) return;
    for (std::uint32_t i = 0; i < segments; ++i) at += SegmentSize(static_cast<std::uint8_t>(*at));
  }
}

template <typename Test>
bool CompactSubpaths::AllPoints(Test test) const {
  if (bytes_ == nullptr) return true;
  const std::byte* at = bytes_;
  auto point = [&at]() {
    RealPoint p;
    std::memcpy(&p, at, sizeof p);
    at += sizeof p;
    return p;
  };
  const std::uint32_t subpaths = TakeCount(at);
  for (std::uint32_t sub = 0; sub < subpaths; ++sub) {
    const std::uint32_t segments = TakeCount(at) >> 1;
    for (std::uint32_t i = 0; i < segments; ++i) {
      const auto parts = static_cast<std::uint8_t>(*at++);
      if (!test(point())) return false;
      if ((parts & kIn) && !test(point())) return false;
      if ((parts & kOut) && !test(point())) return false;
      if (parts & kFlags) at += sizeof(std::uint32_t);
    }
  }
  return true;
}

}  // namespace tl::svg
