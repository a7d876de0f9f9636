// The art a drawing program sees in an SVG file, as a tree of nodes: groups,
// paths and compound paths. A drawing holds one node per element it reads as
// art, so each is kept small; what few nodes have is held apart.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "svg/location.h"
#include "tidyline/segment.h"

namespace tl::svg {

enum class ArtKind : std::uint8_t { kGroup, kPath, kCompoundPath };

/// Why Select All leaves a node out: the reason of the outermost element
/// that does, the node itself or a group around it. An element both locked
/// and hidden counts as locked.
enum class LeftOut : std::uint8_t {
  kNo,
  kHidden,  // display:none
  kLocked,  // sodipodi:insensitive, as Inkscape locks a layer
};

/// The local names of the elements that are art, the likeliest first. An
/// art node keeps its element's as a place in this list.
inline constexpr std::array<std::string_view, 11> kArtElements = {
    "path", "g", "rect", "circle", "ellipse", "line", "polyline", "polygon", "svg", "a", "switch"};

/// The place of `local` in kArtElements; 0 ("path") for a name not there.
constexpr std::uint8_t ArtElement(std::string_view local) {
  for (std::size_t i = 0; i < kArtElements.size(); ++i) {
    if (kArtElements[i] == local) return static_cast<std::uint8_t>(i);
  }
  return 0;
}

// A path node's segment records and a group's members share the node's
// first 12 bytes (a drawing holds one node per path, and a node has one or
// the other): a pointer, copied in and out bytewise so that it packs among
// 32-bit fields, and a count. The pointer to a group's members is marked
// by its lowest bit, which no pointer to segment records has set, and a
// group leaves the count at 0, so that either view of the bytes reads the
// other as empty.
struct ArtNodeHeld {
  unsigned char pointer[sizeof(void*)] = {};
  std::uint32_t count = 0;

  static constexpr std::uintptr_t kMembers = 1;
  std::uintptr_t Bits() const {
    std::uintptr_t bits;
    std::memcpy(&bits, pointer, sizeof bits);
    return bits;
  }
  void SetBits(std::uintptr_t bits) { std::memcpy(pointer, &bits, sizeof bits); }
};

/// A view of a path's segment records, as std::span<SegmentRecord> but in
/// 12 bytes aligned to 4 (see ArtNodeHeld).
class SegmentView {
 public:
  SegmentView() = default;
  SegmentView(std::span<SegmentRecord> records) {
    if (records.size() > UINT32_MAX) throw std::length_error("a path of more than 2^32 segments");
    held_.SetBits(reinterpret_cast<std::uintptr_t>(records.data()));
    held_.count = static_cast<std::uint32_t>(records.size());
  }
  operator std::span<SegmentRecord>() const { return {data(), size()}; }
  operator std::span<const SegmentRecord>() const { return {data(), size()}; }

  SegmentRecord* data() const {
    const std::uintptr_t bits = held_.Bits();
    return (bits & ArtNodeHeld::kMembers) != 0 ? nullptr : reinterpret_cast<SegmentRecord*>(bits);
  }
  std::size_t size() const { return held_.count; }
  bool empty() const { return size() == 0; }
  SegmentRecord* begin() const { return data(); }
  SegmentRecord* end() const { return data() + size(); }
  SegmentRecord& operator[](std::size_t i) const { return reinterpret_cast<SegmentRecord*>(held_.Bits())[i]; }

 private:
  ArtNodeHeld held_;
};

struct ArtNode;

/// The members of a group or compound path, in drawing order. Most art
/// nodes are paths and have none, so the list is held apart from the node,
/// made with the first member, together with what else only groups have:
/// their id, classes and layer label (ArtNode::SetGroupNames) and their place
/// in the file, which a node of an element holding paths finds in its
/// element's record. The node owns what is held, and lets it go.
class ArtChildren {
 public:
  ArtNode* begin();
  ArtNode* end();
  const ArtNode* begin() const;
  const ArtNode* end() const;
  std::reverse_iterator<const ArtNode*> rbegin() const { return std::reverse_iterator<const ArtNode*>(end()); }
  std::reverse_iterator<const ArtNode*> rend() const { return std::reverse_iterator<const ArtNode*>(begin()); }
  std::size_t size() const;
  ArtNode& operator[](std::size_t i);
  const ArtNode& operator[](std::size_t i) const;
  /// Throws std::out_of_range past the last member.
  ArtNode& at(std::size_t i);
  void push_back(ArtNode&& member);
  void reserve(std::size_t n);

 private:
  friend struct ArtNode;
  struct Held;
  Held* held() const {
    const std::uintptr_t bits = held_.Bits();
    return (bits & ArtNodeHeld::kMembers) != 0 ? reinterpret_cast<Held*>(bits & ~ArtNodeHeld::kMembers) : nullptr;
  }
  Held& Make();

  ArtNodeHeld held_;
};

/// One art object. The binder reads `kind`, `selected`, `segments`,
/// `closed` and `children`; after the run it points each path's `segments`
/// at the records the run left, sets `closed`, and gives it the run's tag
/// (Drawing::SetTag). A drawing holds one per element it reads as art, so
/// the record is kept small.
struct ArtNode {
  // One or the other, in the same bytes (ArtNodeHeld): each reads as empty
  // on a node that has the other.
  union {
    // kGroup and kCompoundPath: the members in drawing order.
    ArtChildren children;
    // kPath: the segments in document coordinates (whether the path is
    // closed is below, with the flags): a view of records the drawing holds,
    // many paths' side by side (Drawing::KeepSegments).
    SegmentView segments;
  };

  ArtNode() : children() {}
  ArtNode(ArtNode&& other) noexcept : children() { TakeFrom(other); }
  ArtNode& operator=(ArtNode&& other) noexcept;
  ~ArtNode();

  /// A group's id and the text of its class attribute, held with its
  /// members; a node of an element holding paths has its element's
  /// (Drawing::IdOf and Drawing::HasClass give either). Views of the file's
  /// bytes, or of the drawing's copies where they had to be decoded.
  std::string_view group_id() const;
  std::string_view group_classes() const;
  /// A layer group's label (inkscape:label); empty for other nodes.
  std::string_view layer() const;
  /// A group's id, class text and layer label (kept apart, with the members).
  void SetGroupNames(std::string_view id, std::string_view classes, std::string layer);
  /// Its element's local name: "svg", "g", "path", "rect", ...
  std::string_view element() const { return kArtElements[art_element]; }

  /// A group's place in the file: the offset of its element's '<', held
  /// with its members; Location::kNowhere for none. A node of an element
  /// holding paths has its element's (Drawing::Locate gives either).
  std::uint32_t group_offset() const;
  void SetGroupOffset(std::uint32_t offset);

  // Link to the element this node came from; the binder leaves these alone.
  // (A compound path's member is its subpath by its place among the members.)
  std::uint32_t element_index = 0;
  // kPath: the run that straightened it (Drawing::AddRun); 0, the page's
  // axes without a turn, until the binder says otherwise. The run keeps
  // the tag it gave its paths (Drawing::TagOf).
  std::uint32_t run = 0;

  ArtKind kind = ArtKind::kGroup;
  std::uint8_t art_element = 0;  // its element's local name, in kArtElements
  // Hidden (display:none here or above) or in a locked layer: Select All
  // leaves it out, a selection by id still reaches it.
  LeftOut left_out = LeftOut::kNo;
  // One bit each, in the node's last byte.
  bool selected : 1 = false;
  // A subpath of a compound path: the compound path stands for the element.
  bool member : 1 = false;
  bool closed : 1 = false;  // kPath: its last anchor joins its first
  bool tagged : 1 = false;  // kPath: the run tagged it (Drawing::SetTag)

 private:
  // Takes over every field of `other`, which is left holding nothing.
  void TakeFrom(ArtNode& other) {
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(ArtNode));
    std::memset(static_cast<void*>(&other.children), 0, sizeof(ArtNodeHeld));
  }
};

struct ArtChildren::Held {
  std::vector<ArtNode> members;
  std::uint32_t group_offset = Location::kNowhere;
  std::string_view group_id;
  std::string_view group_classes;
  std::string layer;
};

inline ArtChildren::Held& ArtChildren::Make() {
  if (Held* held = this->held()) return *held;
  if (held_.Bits() != 0) throw std::logic_error("a path's segments cannot make way for members");
  auto* made = new Held;
  held_.SetBits(reinterpret_cast<std::uintptr_t>(made) | ArtNodeHeld::kMembers);
  return *made;
}
inline ArtNode* ArtChildren::begin() { return held() ? held()->members.data() : nullptr; }
inline ArtNode* ArtChildren::end() { return held() ? held()->members.data() + held()->members.size() : nullptr; }
inline const ArtNode* ArtChildren::begin() const { return held() ? held()->members.data() : nullptr; }
inline const ArtNode* ArtChildren::end() const {
  return held() ? held()->members.data() + held()->members.size() : nullptr;
}
inline ArtNode& ArtChildren::operator[](std::size_t i) { return held()->members[i]; }
inline const ArtNode& ArtChildren::operator[](std::size_t i) const { return held()->members[i]; }
inline std::size_t ArtChildren::size() const { return held() ? held()->members.size() : 0; }
inline ArtNode& ArtChildren::at(std::size_t i) {
  if (i >= size()) throw std::out_of_range("no such member of the art node");
  return held()->members[i];
}
inline void ArtChildren::push_back(ArtNode&& member) { Make().members.push_back(std::move(member)); }
inline void ArtChildren::reserve(std::size_t n) {
  if (n != 0) Make().members.reserve(n);
}

inline ArtNode::~ArtNode() { delete children.held(); }

inline ArtNode& ArtNode::operator=(ArtNode&& other) noexcept {
  if (this != &other) {
    delete children.held();
    TakeFrom(other);
  }
  return *this;
}

inline std::string_view ArtNode::group_id() const { return children.held() ? children.held()->group_id : std::string_view(); }
inline std::string_view ArtNode::group_classes() const {
  return children.held() ? children.held()->group_classes : std::string_view();
}
inline std::string_view ArtNode::layer() const {
  return children.held() ? std::string_view(children.held()->layer) : std::string_view();
}
inline void ArtNode::SetGroupNames(std::string_view id, std::string_view classes, std::string layer) {
  if (id.empty() && classes.empty() && layer.empty() && !children.held()) return;
  ArtChildren::Held& held = children.Make();
  held.group_id = id;
  held.group_classes = classes;
  held.layer = std::move(layer);
}
inline std::uint32_t ArtNode::group_offset() const {
  return children.held() ? children.held()->group_offset : Location::kNowhere;
}
inline void ArtNode::SetGroupOffset(std::uint32_t offset) {
  if (offset != Location::kNowhere || children.held()) children.Make().group_offset = offset;
}

}  // namespace tl::svg
