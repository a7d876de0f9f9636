// The records a Drawing keeps between reading a file and writing it back,
// shared by the reader, the writer and the selection. Not for other users.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "svg/compact_subpaths.h"
#include "svg/drawing.h"
#include "svg/matrix.h"

namespace tl::svg {

// element_index of an art node that stands for no element of its own.
inline constexpr std::uint32_t kNoElement = 0xFFFFFFFF;

inline RealPoint Map(const Affine& m, RealPoint p) {
  Point2 q = m.Apply({p.x, p.y});
  return {static_cast<float>(q.x), static_cast<float>(q.y)};
}

template <typename F>
void ForEachNode(ArtNode& node, F&& f) {
  f(node);
  for (ArtNode& child : node.children) ForEachNode(child, f);
}

template <typename F>
void ForEachNode(const ArtNode& node, F&& f) {
  f(node);
  for (const ArtNode& child : node.children) ForEachNode(child, f);
}

// Where one element's markup lies in the original bytes: offsets of its
// name and of each attribute (name start, raw value, closing quote).
struct Drawing::Element {
  struct Attribute {
    std::string name;
    std::size_t begin;
    std::size_t value_begin;
    std::size_t value_end;  // offset of the closing quote
  };

  std::string local_name;
  std::string description;
  Location where;
  std::size_t open = 0;  // offset of '<'
  std::size_t name_begin = 0;
  std::size_t name_end = 0;
  std::size_t insert_at = 0;  // just past the last attribute: where new ones go
  std::vector<Attribute> attributes;
  Affine forward;  // from the element's own coordinates to the document's
  Affine inverse;
  bool identity = true;
  // As read, in the element's own coordinates, kept compactly. The same
  // points in document coordinates are not kept: mapping them again gives
  // the same bits, and a big drawing is then held once less.
  CompactSubpaths user;

  // A point as read, in document coordinates; `read` is user expanded.
  RealPoint AsRead(const std::vector<Subpath>& read, std::size_t sub, std::size_t seg,
                   RealPoint SegmentRecord::*field) const {
    const RealPoint p = read[sub].segments[seg].*field;
    return identity ? p : Map(forward, p);
  }

  // True when `doc` holds exactly the points of subpath `sub` as read.
  bool SameAsRead(const std::vector<Subpath>& read, std::size_t sub, const Subpath& doc) const {
    const Subpath& was = read[sub];
    if (was.closed != doc.closed || was.segments.size() != doc.segments.size()) return false;
    for (std::size_t i = 0; i < doc.segments.size(); ++i) {
      const SegmentRecord& s = doc.segments[i];
      if (!SameBits(s.anchor, AsRead(read, sub, i, &SegmentRecord::anchor)) ||
          !SameBits(s.in, AsRead(read, sub, i, &SegmentRecord::in)) ||
          !SameBits(s.out, AsRead(read, sub, i, &SegmentRecord::out)))
        return false;
    }
    return true;
  }

  const Attribute* Find(std::string_view name) const {
    for (const Attribute& a : attributes) {
      if (a.name == name) return &a;
    }
    return nullptr;
  }
};

struct Drawing::State {
  std::string original;
  std::vector<Element> elements;
  ArtNode root;
  std::vector<Warning> warnings;
  std::vector<std::string> ids;  // of every element, sorted
};

}  // namespace tl::svg
