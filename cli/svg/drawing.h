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
//   // as they are. Run the filter. Then point each kPath node's segments
//   // at the path's records, which KeepSegments holds from then on, and
//   // give it the run's tag text with SetTag.
//   std::string out = drawing->Write(&problems);
// Path nodes keep every anchor they were read with, however many: a host with
// a 16-bit segment count must refuse a longer path, never cut it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "svg/art_node.h"
#include "svg/location.h"
#include "svg/path_data.h"

namespace tl::svg {

/// Files of this many bytes or more are refused, with kTooBigFile: offsets
/// into the text are kept in 32 bits (the records of a drawing of many
/// small elements are then half the size), and one value means nowhere.
inline constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFF;
inline constexpr std::string_view kTooBigFile = "the file is 4 GiB or larger; only smaller SVG files are read";

/// Attribute that carries the run's axis tag on a straightened element.
inline constexpr std::string_view kAxisTagAttribute = "data-tidyline-axis";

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
  // The tag text it gave the paths it tagged, kept by the drawing
  // (Drawing::SetTag); empty until it gives one.
  std::string_view tag{};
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
  /// The same, given the bytes twice: `twin` must hold the very bytes of
  /// `bytes` (std::invalid_argument for another size). The reader parses one
  /// in place and keeps the other until it has found what parsing overwrote;
  /// a caller reading a file can make the second as the file comes in
  /// (files::ReadWholeFile), for less than Read's own copy costs.
  static std::unique_ptr<Drawing> Read(std::string bytes, std::string twin, LoadError* error);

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
  /// The node that stands for a path node's element: the path itself, or
  /// for a member of a compound path, the compound path.
  const ArtNode& OwnerOf(const ArtNode& path) const;
  /// A member's place among its compound path's subpaths, from 1; 0 for a
  /// node that is no member.
  std::size_t SubpathNumber(const ArtNode& path) const;
  /// True when `name` is one of the words of the class attribute of an art
  /// node's element (as read, references expanded); a compound path's
  /// members have no classes.
  bool HasClass(const ArtNode& node, std::string_view name) const;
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

  /// The lists of records the art nodes' segments lie in, handed over with
  /// the nodes' views of them still pointing there: a host's document can
  /// hold them while the filter runs, and KeepSegments gives them back. The
  /// segments must not be read while the drawing holds none.
  std::vector<std::vector<SegmentRecord>> LendSegments();
  /// Holds `lists` of records for as long as the drawing: those the art
  /// nodes' segments now lie in.
  void KeepSegments(std::vector<std::vector<SegmentRecord>>&& lists);

  /// Gives a path node the tag text its run gave it; empty for none. Tags
  /// are number text: one holding a NUL is kept up to it. A run tags all
  /// its paths alike, so the run keeps the text: set the node's run first.
  /// A path given another text than its run's is moved to a run of its
  /// own, like its old one but for the tag.
  void SetTag(ArtNode& path, std::string_view text);
  /// A path node's tag text; empty for none.
  std::string_view TagOf(const ArtNode& path) const;

  // Internal records, opaque here.
  struct Element;  // where one element's markup lies, and its paths as read
  struct State;
  struct Animation;

 private:
  Drawing();
  // Read, once the bytes are known to be text that can be parsed.
  static std::unique_ptr<Drawing> ReadReadable(std::string bytes, std::string copy, LoadError* error);
  std::unique_ptr<State> state_;
};

}  // namespace tl::svg
