// The records a Drawing keeps between reading a file and writing it back,
// shared by the reader, the writer and the selection. Not for other users.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "svg/compact_subpaths.h"
#include "svg/css.h"
#include "svg/drawing.h"
#include "svg/matrix.h"
#include "svg/xml_text.h"

namespace tl::svg {

// element_index of an art node that stands for no element of its own.
inline constexpr std::uint32_t kNoElement = 0xFFFFFFFF;

// What a drawing keeps for the few elements that have something: each
// entry's element by its place in Drawing::State::elements, in that order.
template <typename T>
using ByElement = std::vector<std::pair<std::uint32_t, T>>;

// What `list` keeps for element `element`; null for nothing.
template <typename T>
const T* ForElement(const ByElement<T>& list, std::uint32_t element) {
  const auto found = std::lower_bound(list.begin(), list.end(), element,
                                      [](const auto& entry, std::uint32_t e) { return entry.first < e; });
  return found != list.end() && found->first == element ? &found->second : nullptr;
}

inline RealPoint Map(const Affine& m, RealPoint p) {
  Point2 q = m.Apply({p.x, p.y});
  return {static_cast<float>(q.x), static_cast<float>(q.y)};
}

// A segment's points mapped by `m`. A direction point on its anchor is that
// anchor, mapped once.
inline SegmentRecord Map(const Affine& m, const SegmentRecord& s) {
  const RealPoint anchor = Map(m, s.anchor);
  auto mapped = [&](RealPoint p) { return SameBits(p, s.anchor) ? anchor : Map(m, p); };
  return {anchor, mapped(s.in), mapped(s.out), s.flags};
}

// How far a point may lie from where it was read and still count as
// unmoved, in document units: `turn`, the rounding of the run's turns into
// the axis frame and back (RunFrame), in each coordinate;
// `element`, the rounding of the element's own numbers (see
// ElementRounding), as a distance; `own`, the same distance in the
// element's own coordinates.
struct Rounding {
  float turn = 0;
  float element = 0;
  float own = 0;
};

// The rounding any element's points carry, turned or not. Its numbers are
// 32-bit floats: reading the text rounds each by half a unit in the last
// place (ulp), relative path data adds the rounding of each sum, mapping to
// the document and back rounds each once more, and the host's own float
// arithmetic when it snaps adds about one more ulp. None of those numbers
// is larger than M, the largest magnitude among the element's coordinates
// in the document and in its own space scaled to the document, so together
// they stay within 4 ulps of M (4 ulp(M) <= 2^-21 M, about 5e-7 M): a
// point that moved no farther than that may have moved by rounding alone.
// The bound scales with the coordinates, not with the element's size,
// because float rounding does: a 10-unit square at x = 5000 rounds like any
// number near 5000. A snap can move a point that little too: the writer
// puts such a point back only where that takes no segment off its axis
// (svg/kept_points.h). scripts/corpus counts moves with the same bound.
inline float ElementRounding(double magnitude) {
  if (!(magnitude > 0) || !std::isfinite(magnitude)) return 0;
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  return static_cast<float>(std::ldexp(4.0, std::max(exponent - 24, -149)));
}

// True when `now` is `was`, or lies within the rounding of it: the noise
// left on a point that did not move.
inline bool Unmoved(RealPoint now, RealPoint was, Rounding rounding) {
  if (SameBits(now, was)) return true;
  const double dx = static_cast<double>(now.x) - was.x, dy = static_cast<double>(now.y) - was.y;
  if (rounding.turn > 0 && std::fabs(dx) <= rounding.turn && std::fabs(dy) <= rounding.turn) return true;
  const double bound = rounding.element;
  return dx * dx + dy * dy <= bound * bound;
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

// A map from an element's own coordinates to the document's, and back.
// Elements side by side in one group share theirs.
struct ElementTransform {
  Affine forward;
  Affine inverse;
};

// An element's own coordinates, as far as mapping its points goes: the map
// to the document's, null for none (SpaceOf).
struct ElementSpace {
  const ElementTransform* transform = nullptr;

  // A point as read, in document coordinates; `read` is the element's
  // subpaths as read (Element::user expanded).
  RealPoint AsRead(const std::vector<Subpath>& read, std::size_t sub, std::size_t seg,
                   RealPoint SegmentRecord::*field) const {
    const RealPoint p = read[sub].segments[seg].*field;
    return transform == nullptr ? p : Map(transform->forward, p);
  }

  // How much the map to the document scales lengths, on average.
  double Scale() const {
    if (transform == nullptr) return 1.0;
    const Affine& m = transform->forward;
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  }

  // The largest magnitude among the points as read, in the document and in
  // the element's own space scaled to the document (ElementRounding). A
  // direction point on its anchor adds nothing to it.
  double Magnitude(const std::vector<Subpath>& read) const {
    const double scale = Scale();
    double own = 0, doc = 0;
    auto add = [&](RealPoint p) {
      own = std::max({own, static_cast<double>(std::fabs(p.x)), static_cast<double>(std::fabs(p.y))});
      if (transform == nullptr) return;
      const Point2 q = transform->forward.Apply({p.x, p.y});
      doc = std::max({doc, std::fabs(q.x), std::fabs(q.y)});
    };
    for (const Subpath& sub : read) {
      for (const SegmentRecord& s : sub.segments) {
        add(s.anchor);
        if (!SameBits(s.in, s.anchor)) add(s.in);
        if (!SameBits(s.out, s.anchor)) add(s.out);
      }
    }
    return std::max(own * scale, doc);
  }
};

// Where one element's markup lies in the original bytes: offsets of its
// name and of each attribute (name, raw value, closing quote). Offsets are
// 32-bit, as a drawing reads only files under 4 GiB: a drawing holds one
// record per element, and one per attribute.
struct Drawing::Element {
  // The most attributes an element's markup can be changed with.
  static constexpr std::uint32_t kMostAttributes = (1u << 26) - 1;

  struct Attribute {
    std::uint32_t begin;  // of its name
    std::uint32_t name_end;
    std::uint32_t value_begin;
    std::uint32_t value_end;  // offset of the closing quote

    /// Its qualified name, in `text`, the original bytes.
    std::string_view Name(std::string_view text) const { return text.substr(begin, name_end - begin); }
  };

  std::uint32_t name_begin = 0;  // just after the '<'
  // Its attributes, in the drawing's list of them (State::attributes): the
  // place of the first and how many. The count shares its 32 bits with the
  // element's local name and two yes-or-no fields: a drawing holds one
  // record per element.
  std::uint32_t first_attribute = 0;
  std::uint32_t attribute_count : 26 = 0;
  std::uint32_t art_element : 4 = 0;  // its local name, in kArtElements
  // A shape that a stylesheet rule reaches by its element name, or whose
  // geometry an animation changes: turned into a <path>, it loses these.
  std::uint32_t typed_by_stylesheet : 1 = 0;
  std::uint32_t geometry_animated : 1 = 0;
  // From the element's own coordinates to the document's: its place in
  // State::transforms plus one; 0 for none (see SpaceOf).
  std::uint32_t transform = 0;
  // As read, in the element's own coordinates, kept compactly in the
  // drawing's State::paths_as_read. The same points in document coordinates
  // are not kept: mapping them again gives the same bits, and a big drawing
  // is then held once less.
  CompactSubpaths user;

  /// Its attributes; `all` is the drawing's list of them (State::attributes).
  std::span<const Attribute> attributes(std::span<const Attribute> all) const {
    return all.subspan(first_attribute, attribute_count);
  }

  // Its local name: "path", "rect", ...
  std::string_view local_name() const { return kArtElements[art_element]; }

  // Offset of its '<'.
  std::uint32_t open() const { return name_begin - 1; }
  // Offset just past its qualified name, in `text`, the original bytes: in a
  // start tag the parser took, a name ends at a space, '/' or '>' (or at the
  // end of the text).
  std::uint32_t NameEnd(std::string_view text) const {
    const std::size_t end = text.find_first_of(" \t\r\n/>", name_begin);
    return static_cast<std::uint32_t>(end == std::string_view::npos ? text.size() : end);
  }
  // Where the element starts, for messages; lines are counted when one is made.
  Location where() const { return {0, 0, open()}; }

  /// Where a new attribute goes: just past its last attribute, or past its
  /// name where it has none. `text` is the original bytes, `all` the
  /// drawing's attributes.
  std::uint32_t InsertAt(std::string_view text, std::span<const Attribute> all) const {
    return attribute_count == 0 ? NameEnd(text) : attributes(all).back().value_end + 1;
  }

  /// Its attribute of this qualified name; `text` is the original bytes,
  /// `all` the drawing's attributes.
  const Attribute* Find(std::string_view text, std::span<const Attribute> all, std::string_view name) const {
    for (const Attribute& a : attributes(all)) {
      if (a.Name(text) == name) return &a;
    }
    return nullptr;
  }
};

// An <animate> or <set>: the attribute it animates, and its target, by id
// (an href) or, without one, the offset of its parent element's name.
struct Drawing::Animation {
  std::string attribute;
  std::string target_id;
  std::size_t target_at = static_cast<std::size_t>(-1);
};

// Inkscape's data beside a path's `d` (svg/inkscape_data.h) that a new `d`
// leaves stale, for the writer to take away with it.
struct InkscapeData {
  std::vector<std::uint32_t> stale;  // positions among the element's attributes
  std::string shape;                 // its sodipodi:type, or empty
};

struct Drawing::State {
  std::string original;
  CompactStore paths_as_read;  // the bytes of every element's `user`
  std::vector<Element> elements;
  // The attributes of every element, in one list: room is made for them all
  // before the walk, from the survey's count.
  std::vector<Element::Attribute> attributes;
  std::deque<ElementTransform> transforms;  // a deque grows without copying what it holds
  ArtNode root;
  std::vector<Warning> warnings;
  // The records the path nodes' segments lie in, many paths' side by side
  // in each list (see ArtNode::segments); none while they are lent.
  std::vector<std::vector<SegmentRecord>> segments;
  std::vector<std::string> ids;  // of every element, sorted
  std::deque<std::string> decoded_group_texts;  // groups' ids and classes that hold references
  // The ids and class texts of the elements holding paths that hold
  // references, decoded; the others are read from the file's bytes
  // (Drawing::IdOf, Drawing::HasClass).
  ByElement<std::string> decoded_ids;
  ByElement<std::string> decoded_classes;
  std::optional<int> precision;  // decimals of moved coordinates
  std::vector<RunFrame> runs{RunFrame{}};  // see AddRun
  ByElement<InkscapeData> inkscape;  // of the elements that have some
  Entities entities;             // of the DTD's internal subset
  Stylesheet stylesheet;         // of every <style> element
  std::vector<Animation> animations;
  std::vector<std::uint32_t> line_starts;    // past each line break, once counted (IndexLines)
  std::set<std::string, std::less<>> tags;  // the axis tags' texts (SetTag)
  // Every compound path with members, by where its first member lies: the
  // members of one lie side by side, so a member finds its compound path
  // (Drawing::OwnerOf) without a link of its own.
  std::vector<std::pair<const ArtNode*, const ArtNode*>> compounds;
};

// The place in State::runs of run number `run` (ArtNode::run): run 0, the
// page's axes without a turn, for a number the drawing never gave.
inline std::size_t KnownRun(const Drawing::State& s, std::uint32_t run) { return run < s.runs.size() ? run : 0; }

// The coordinates element `e` reads its points in.
inline ElementSpace SpaceOf(const Drawing::State& s, const Drawing::Element& e) {
  return {e.transform == 0 ? nullptr : &s.transforms[e.transform - 1]};
}

// A path node's tag text, its run's (Drawing::TagOf); empty for none.
inline std::string_view TagOf(const Drawing::State& s, const ArtNode& path) {
  return path.tagged ? s.runs[KnownRun(s, path.run)].tag : std::string_view();
}

}  // namespace tl::svg
