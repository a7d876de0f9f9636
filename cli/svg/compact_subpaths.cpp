/*
 * Turns subpaths into the compact byte layout and back. KeptSize walks the subpaths once to count
 * the exact bytes, and that room is taken either from a CompactStore (Assign) or from the end of a
 * growing block (Append). Write then fills it in the order ExpandInto reads it back. Parts decides
 * per segment which of in, out and flags are stored, so sizing, writing and reading must all call
 * it on the same segment and agree on the order anchor, in, out, flags.
 */
#include "svg/compact_subpaths.h"

#include <cstring>

namespace tl::svg {

namespace {

using Stored = CompactSubpaths::Stored;
constexpr Stored kIn = CompactSubpaths::kIn, kOut = CompactSubpaths::kOut, kFlags = CompactSubpaths::kFlags;

// A bit is set only where the part differs from the anchor bit for bit, or where flags are
// nonzero. A straight segment with zero flags gets 0 and keeps just this byte and its anchor.
std::uint8_t Parts(const SegmentRecord& s) {
  return static_cast<std::uint8_t>((SameBits(s.in, s.anchor) ? 0 : kIn) | (SameBits(s.out, s.anchor) ? 0 : kOut) |
                                   (s.flags == 0 ? 0 : kFlags));
}

template <typename T>
std::byte* Put(std::byte* at, const T& value) {
  // Copied byte by byte: a value may start at any offset, since the layout has no padding or
  // alignment.
  std::memcpy(at, &value, sizeof(T));
  return at + sizeof(T);
}

// The number of bytes `value` takes as a variable-length integer.
std::size_t CountSize(std::size_t value) {
  // For example, 127 takes 1 byte, 128 takes 2 (one shift leaves 1) and 16384 takes 3.
  std::size_t size = 1;
  for (; value >= 0x80; value >>= 7) ++size;
  return size;
}

std::byte* PutCount(std::byte* at, std::size_t value) {
  // Low seven bits first, top bit set while more follow: 300 is written as 0xAC then 0x02.
  for (; value >= 0x80; value >>= 7) *at++ = static_cast<std::byte>((value & 0x7F) | 0x80);
  *at++ = static_cast<std::byte>(value);
  return at;
}

// A subpath's segment count and closed flag, in one count.
std::size_t SubpathHead(const Subpath& sub) { return sub.segments.size() * 2 + (sub.closed ? 1 : 0); }

template <typename T>
const std::byte* Take(const std::byte* at, T& value) {
  std::memcpy(&value, at, sizeof(T));
  return at + sizeof(T);
}

// Must agree byte for byte with what Write puts down: the room is sized by this alone, and Write
// checks no end.
std::size_t KeptSize(const std::vector<Subpath>& subpaths) {
  std::size_t size = CountSize(subpaths.size());
  for (const Subpath& sub : subpaths) {
    size += CountSize(SubpathHead(sub));
    for (const SegmentRecord& s : sub.segments) size += CompactSubpaths::SegmentSize(Parts(s));
  }
  return size;
}

void Write(const std::vector<Subpath>& subpaths, std::byte* at) {
  // The same order as ExpandInto, AllPoints and ForEachSegmentCount read it: count, then per
  // subpath its head, then per segment its parts byte, anchor and named parts.
  at = PutCount(at, subpaths.size());
  for (const Subpath& sub : subpaths) {
    at = PutCount(at, SubpathHead(sub));
    for (const SegmentRecord& s : sub.segments) {
      const std::uint8_t parts = Parts(s);
      at = Put(at, parts);
      at = Put(at, s.anchor);
      if (parts & kIn) at = Put(at, s.in);
      if (parts & kOut) at = Put(at, s.out);
      if (parts & kFlags) at = Put(at, s.flags);
    }
  }
}

}  // namespace

// A block's bytes stay where they are when the list of blocks grows: the
// list moves the blocks, not their bytes.
std::byte* CompactStore::Room(std::size_t size) {
  // Room this big is a block of its own, and the block being filled goes on
  // being filled.
  if (size > kBlockBytes / 4) return blocks_.emplace_back(size).data();
  // The rest of the block being filled is left unused, and a fresh block of kBlockBytes takes its
  // place.
  if (size > left_) {
    blocks_.emplace_back(kBlockBytes);
    free_ = blocks_.back().data();
    left_ = kBlockBytes;
  }
  std::byte* room = free_;
  free_ += size;
  left_ -= size;
  return room;
}

void CompactStore::Adopt(CompactBlock&& block) { blocks_.push_back(std::move(block)); }

void CompactSubpaths::Assign(const std::vector<Subpath>& subpaths, CompactStore& store) {
  // The earlier bytes, if any, stay in the store until it goes; only the view moves to the new
  // ones.
  std::byte* at = store.Room(KeptSize(subpaths));
  Write(subpaths, at);
  bytes_ = at;
}

void CompactSubpaths::Append(const std::vector<Subpath>& subpaths, CompactBlock& block) {
  const std::size_t at = block.size();
  // Resizing may move the block's bytes, so a View into it is taken only once the block is whole.
  // The allocator leaves the new bytes unzeroed, and Write overwrites every one of them.
  block.resize(at + KeptSize(subpaths));
  Write(subpaths, block.data() + at);
}

CompactSubpaths CompactSubpaths::View(const std::byte* bytes) {
  CompactSubpaths kept;
  // The bytes are not checked: they must start a layout written by Write.
  kept.bytes_ = bytes;
  return kept;
}

std::vector<Subpath> CompactSubpaths::Expand() const {
  std::vector<Subpath> subpaths;
  ExpandInto(subpaths);
  return subpaths;
}

void CompactSubpaths::ExpandInto(std::vector<Subpath>& subpaths) const {
  // A default view, never assigned, expands to no subpaths.
  if (bytes_ == nullptr) {
    subpaths.clear();
    return;
  }
  const std::byte* at = bytes_;
  subpaths.resize(TakeCount(at));
  for (Subpath& sub : subpaths) {
    const std::uint32_t head = TakeCount(at);
    // A head of 7, for example, gives a closed subpath of 3 segments.
    sub.closed = (head & 1) != 0;
    sub.segments.resize(head >> 1);
    for (SegmentRecord& s : sub.segments) {
      std::uint8_t parts = 0;
      at = Take(at, parts);
      at = Take(at, s.anchor);
      // Parts left out were equal to the anchor and flags left out were zero, so these defaults
      // restore the segment bit for bit.
      s.in = s.anchor;
      s.out = s.anchor;
      s.flags = 0;
      if (parts & kIn) at = Take(at, s.in);
      if (parts & kOut) at = Take(at, s.out);
      if (parts & kFlags) at = Take(at, s.flags);
    }
  }
}

}  // namespace tl::svg
