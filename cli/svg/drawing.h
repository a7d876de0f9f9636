// An SVG file as the art a drawing program sees in it: groups, paths and
// compound paths whose segments are in document coordinates, in the host's
// segment form. The command copies this tree into the host's document, runs
// the filter, copies the segments and tags back, and asks for the file again.
//
// Reading: <g>, <a>, <switch> and nested <svg> are groups; a <path> with one
// subpath is a path, with several a compound path whose members are its
// subpaths; rect, circle, ellipse, line, polyline and polygon are paths.
// Content that is not drawn in the document's own coordinates (<defs>,
// <symbol>, <clipPath>, <mask>, <pattern>, <marker>, <text>, <foreignObject>,
// other namespaces) is not art and is never changed. Transforms (attribute
// or CSS property), viewports and a root viewBox stretched unequally place
// the art on the page as drawn; the DTD's own entities are expanded in
// attributes. Hidden art and locked layers are art, but left unselected.
//
// Writing: the file comes back byte for byte except where a path's points
// moved. A changed path gets new `d` text (absolute commands, shortest
// float text); a changed shape keeps its element while it is still that
// shape (new geometry attributes), or else becomes a <path> that keeps its
// other attributes; a tag becomes the attribute data-tidyline-axis. An
// element none of whose points moved keeps its bytes.
//
// No XML library rewrites the file: pugixml parses its text in place, only
// to find where each element's name and attribute values lie (the bytes it
// overwrites are given back once the walk is done, see svg/in_place.h), and
// the writer copies the original bytes with just those ranges replaced. Quotes, spacing,
// entity references, CDATA, the DOCTYPE and line endings are never
// normalised. Refused are UTF-16/32 text and entities that expand past a
// bound (see Entities).
//
// Using it as a host:
//   auto drawing = Drawing::Read(bytes, &error);      // every path selected
//   drawing->Select(ids);                            // optional, by element id
//   // copy root() into the document model: kGroup -> group art,
//   // kCompoundPath -> compound path art, kPath -> path art with
//   // its segments (document coordinates) and closed flag; selected flags
//   // as they are. Run the filter. Then for each kPath node store the
//   // path's segments back into segments and the tag text into axis_tag.
//   std::string out = drawing->Write(&problems);
// Path nodes keep every anchor they were read with, however many: a host with
// a 16-bit segment count must refuse a longer path, never cut it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "svg/path_data.h"

namespace tl::svg {

/// Files of this many bytes or more are refused, with kTooBigFile: offsets
/// into the text are kept in 32 bits (the records of a drawing of many
/// small elements are then half the size), and one value means nowhere.
inline constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFF;
inline constexpr std::string_view kTooBigFile = "the file is 4 GiB or larger; only smaller SVG files are read";

/// Attribute that carries the run's axis tag on a straightened element.
inline constexpr std::string_view kAxisTagAttribute = "data-tidyline-axis";

/// Position in the file, 1-based, for messages. Column counts bytes. Lines
/// are counted only for a message: until then a location holds just its
/// byte offset, and line 0 (see Drawing::Locate).
struct Location {
  // 32 bits, as a drawing reads only files under 4 GiB: every art node has one.
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  static constexpr std::uint32_t kNowhere = 0xFFFFFFFF;
  std::uint32_t offset = kNowhere;  // of the element's '<'
};

/// Something the reader or writer left alone, and why. `element` reads like
/// `<path id="wall">` so that a user can find it.
struct Warning {
  Location where;
  std::string element;
  std::string message;
};

/// A file that is not an SVG document we can read.
struct LoadError {
  Location where;
  std::string message;
};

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

/// The names few art nodes have besides an id.
struct ArtNames {
  std::vector<std::string> classes;  // the words of its class attribute
  std::string layer;                 // a layer group's label (inkscape:label)
};

struct ArtNode;

/// The members of a group or compound path, in drawing order. Most art
/// nodes are paths and have none, so the list is held apart from the node
/// and made with the first member, together with the node's class and layer
/// names (ArtNode::SetNames), which few nodes have either: 8 bytes a node,
/// where a list and the names' pointer were 32.
class ArtChildren {
 public:
  ArtNode* begin();
  ArtNode* end();
  const ArtNode* begin() const;
  const ArtNode* end() const;
  std::reverse_iterator<ArtNode*> rbegin() { return std::reverse_iterator<ArtNode*>(end()); }
  std::reverse_iterator<ArtNode*> rend() { return std::reverse_iterator<ArtNode*>(begin()); }
  std::reverse_iterator<const ArtNode*> rbegin() const { return std::reverse_iterator<const ArtNode*>(end()); }
  std::reverse_iterator<const ArtNode*> rend() const { return std::reverse_iterator<const ArtNode*>(begin()); }
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  ArtNode& operator[](std::size_t i);
  const ArtNode& operator[](std::size_t i) const;
  /// Throws std::out_of_range past the last member.
  ArtNode& at(std::size_t i);
  ArtNode& back();
  void push_back(ArtNode&& member);
  void reserve(std::size_t n);

 private:
  friend struct ArtNode;
  struct Held;
  Held& Make();

  std::unique_ptr<Held> held_;
};

/// One art object. The binder reads `kind`, `selected`, `segments`,
/// `closed` and `children`; after the run it stores each path's segments
/// back into `segments` and `closed`, and the run's tag text into
/// `axis_tag`. A drawing holds one per element it reads as art, so the
/// record is kept small.
struct ArtNode {
  // kPath: the segments in document coordinates (whether the path is
  // closed is below, with the flags) and the run's tag text (empty when the
  // run set none), kept by the drawing (Drawing::KeepTag) or a literal: a
  // pointer, as a drawing holds one node per path.
  std::vector<SegmentRecord> segments;
  const char* axis_tag = "";

  // kGroup and kCompoundPath: the members in drawing order.
  ArtChildren children;

  /// The words of its class attribute.
  std::span<const std::string> classes() const;
  /// A layer group's label (inkscape:label); empty for other nodes.
  std::string_view layer() const;
  /// Its classes and layer label (kept apart, with the members).
  void SetNames(ArtNames&& names);
  /// A group's id, held with its members; a node of an element holding
  /// paths has its element's (Drawing::IdOf gives either).
  std::string_view group_id() const;
  void SetGroupId(std::string_view id);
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
  // axes without a turn, until the binder says otherwise.
  std::uint32_t run = 0;

  ArtKind kind = ArtKind::kGroup;
  std::uint8_t art_element = 0;  // its element's local name, in kArtElements
  bool selected = false;
  // Hidden (display:none here or above) or in a locked layer: Select All
  // leaves it out, a selection by id still reaches it.
  LeftOut left_out = LeftOut::kNo;
  // A subpath of a compound path: the compound path stands for the element.
  bool member = false;
  bool closed = false;  // kPath: its last anchor joins its first
};

struct ArtChildren::Held {
  std::vector<ArtNode> members;
  ArtNames names;
  std::uint32_t group_offset = Location::kNowhere;
  std::string_view group_id;
};

inline ArtChildren::Held& ArtChildren::Make() {
  if (!held_) held_ = std::make_unique<Held>();
  return *held_;
}
inline ArtNode* ArtChildren::begin() { return held_ ? held_->members.data() : nullptr; }
inline ArtNode* ArtChildren::end() { return held_ ? held_->members.data() + held_->members.size() : nullptr; }
inline const ArtNode* ArtChildren::begin() const { return held_ ? held_->members.data() : nullptr; }
inline const ArtNode* ArtChildren::end() const {
  return held_ ? held_->members.data() + held_->members.size() : nullptr;
}
inline ArtNode& ArtChildren::operator[](std::size_t i) { return held_->members[i]; }
inline const ArtNode& ArtChildren::operator[](std::size_t i) const { return held_->members[i]; }
inline ArtNode& ArtChildren::back() { return held_->members.back(); }
inline std::size_t ArtChildren::size() const { return held_ ? held_->members.size() : 0; }
inline ArtNode& ArtChildren::at(std::size_t i) {
  if (i >= size()) throw std::out_of_range("no such member of the art node");
  return held_->members[i];
}
inline void ArtChildren::push_back(ArtNode&& member) { Make().members.push_back(std::move(member)); }
inline void ArtChildren::reserve(std::size_t n) {
  if (n != 0) Make().members.reserve(n);
}

inline std::span<const std::string> ArtNode::classes() const {
  return children.held_ ? std::span<const std::string>(children.held_->names.classes) : std::span<const std::string>();
}
inline std::string_view ArtNode::layer() const {
  return children.held_ ? std::string_view(children.held_->names.layer) : std::string_view();
}
inline std::string_view ArtNode::group_id() const { return children.held_ ? children.held_->group_id : std::string_view(); }
inline void ArtNode::SetGroupId(std::string_view id) {
  if (!id.empty() || children.held_) children.Make().group_id = id;
}
inline std::uint32_t ArtNode::group_offset() const {
  return children.held_ ? children.held_->group_offset : Location::kNowhere;
}
inline void ArtNode::SetGroupOffset(std::uint32_t offset) {
  if (offset != Location::kNowhere || children.held_) children.Make().group_offset = offset;
}
inline void ArtNode::SetNames(ArtNames&& names) {
  if (names.classes.empty() && names.layer.empty() && !children.held_) return;
  children.Make().names = std::move(names);
}

/// How one application of the filter, every pass of it, left the paths it
/// straightened: the axis it snapped onto, and the rounding its turns into
/// that axis's frame and back leave on points it did not move.
struct RunFrame {
  double axis_degrees = 0;  // from the page's x axis, as the report measures
  // How far from the origin its paths reached before it (each turn is exact
  // to about 2^-20 of that); 0 when it did not turn them, or turned them by
  // whole quarter turns, which are exact.
  float extent = 0;
  int passes = 1;
};

/// Outcome of a selection by id.
struct SelectionReport {
  std::vector<std::string> unknown;  // ids that no element has
  std::vector<std::string> not_art;  // ids of elements that hold no path
};

class Drawing {
 public:
  /// Reads a document from its bytes. On failure returns nullptr and fills
  /// `error`. Elements that cannot be read as paths (bad path data, a
  /// singular transform, units we cannot place) are left out of the art tree
  /// with a warning and come out unchanged.
  static std::unique_ptr<Drawing> Read(std::string bytes, LoadError* error);

  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  /// The root <svg> element as a group; every path is selected but those
  /// SelectAll leaves out.
  ArtNode& root();
  const ArtNode& root() const;

  const std::vector<Warning>& warnings() const;

  /// Selects exactly the art named by these ids: a named group or compound
  /// path selects all its members (and itself), a named path itself.
  SelectionReport Select(std::span<const std::string> ids);
  /// Selects every path, as a host's Select All does: not those left out
  /// (hidden, or in a locked layer).
  void SelectAll();
  /// How many elements holding paths SelectAll leaves out.
  std::size_t LeftOutCount() const;
  std::size_t SelectedPathCount() const;
  /// True when some element of the document, art or not, has this id.
  bool HasId(std::string_view id) const;

  /// Counts the file's lines once, for messages that name many paths (a
  /// report, say): Locate then finds a line without counting from the start.
  void IndexLines();
  /// The line and column of a location that holds only its offset.
  Location Locate(Location where) const;
  /// The same for an offset into the file.
  Location Locate(std::uint32_t offset) const { return Locate(Location{0, 0, offset}); }
  /// Where the element of an art node of this drawing starts.
  Location Locate(const ArtNode& node) const;
  /// The id of the element of an art node of this drawing, in the file's
  /// own bytes or the drawing's copy where it had to be decoded; empty for
  /// a compound path's members.
  std::string_view IdOf(const ArtNode& node) const;
  /// Records a run of the filter and returns its number, for ArtNode::run of
  /// each path it straightened. A point within the rounding of its run's
  /// turns (2^-20 of the extent per pass) and of its own numbers, of where
  /// it was read, may keep its text, but only where that shows no segment
  /// farther off the run's axis than the run left it (svg/kept_points.h).
  /// Run 0 is there from the start: the page's axes, no turn.
  std::uint32_t AddRun(const RunFrame& run);

  /// Prints the coordinates the run moved with at most `decimals` decimals
  /// (svg/precision.h); none: the shortest text that reads back the same.
  void SetPrecision(std::optional<int> decimals);

  /// The document with every changed path written back. An element whose
  /// new coordinates cannot be written (not finite in its own coordinates)
  /// is left unchanged and reported in `problems`.
  std::string Write(std::vector<Warning>* problems) const;

  /// The same bytes as Write, handed to `sink` piece by piece in order, so
  /// that a big drawing never exists twice in memory: only the new markup
  /// of one element is held at a time. Stops and returns false as soon as
  /// `sink` returns false.
  bool WriteTo(const std::function<bool(std::string_view)>& sink, std::vector<Warning>* problems) const;

  /// The bytes as read.
  const std::string& original() const;

  /// `text` kept for as long as the drawing, once however often it is
  /// given, as text ending in a NUL: an art node's axis_tag points at it.
  /// Tags are number text; one holding a NUL is kept up to it.
  const char* KeepTag(std::string_view text);

  // Internal records, opaque here.
  struct Element;  // where one element's markup lies, and its paths as read
  struct State;
  struct Animation;

 private:
  Drawing();
  std::unique_ptr<State> state_;
};

}  // namespace tl::svg
