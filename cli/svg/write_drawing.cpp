// Writing: the original bytes with only the markup of the elements whose
// points moved replaced, element by element in the order of the file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "svg/drawing.h"
#include "svg/drawing_element.h"
#include "svg/inkscape_data.h"
#include "threads/jobs_in_order.h"
#include "svg/kept_points.h"
#include "svg/markup.h"
#include "svg/precision.h"
#include "svg/reshape.h"
#include "svg/shapes.h"
#include "svg/xml_text.h"

namespace tl::svg {
namespace {

using Element = Drawing::Element;

// Bytes [begin, end) of the original replaced by the bytes [from, to) of
// its element's new markup (Prepared::text).
struct Edit {
  std::size_t begin;
  std::size_t end;
  std::size_t from;
  std::size_t to;
};

// What one element puts into the output: its edits, in order, the new markup
// they put in, one after another in `text`, and what to say about it. A
// writer keeps these from batch to batch, so that their room serves again.
struct Prepared {
  static constexpr std::size_t kKeptText = 256;
  std::vector<Edit> edits;
  std::string text;
  std::vector<std::string> problems;

  void Clear() {
    edits.clear();
    problems.clear();
    // A small element's markup takes the room of the last; a big one's is
    // let go, so that the slots of a batch do not each keep the biggest
    // markup they ever held.
    if (text.capacity() > kKeptText) std::string().swap(text);
    text.clear();
  }
  // Replaces bytes [begin, end) of the original by `markup`.
  void Add(std::size_t begin, std::size_t end, std::string_view markup) {
    const std::size_t from = text.size();
    text += markup;
    edits.push_back({begin, end, from, text.size()});
  }
  std::string_view TextOf(const Edit& edit) const {
    return std::string_view(text).substr(edit.from, edit.to - edit.from);
  }
};

// The room one thread's elements are worked out in, used again from one
// element to the next: the paths as read and as they go into the file, and
// one subpath's anchors now and as read, and which of them keep their text.
// Each thread's lies apart from the other's (threads::kApart).
struct alignas(threads::kApart) Scratch {
  std::vector<Subpath> read;
  std::vector<Subpath> user;
  std::vector<RealPoint> now;
  std::vector<RealPoint> as_read;
  std::vector<std::uint8_t> keep;
};

// An element that holds paths, and its art node: a path, or a compound path
// whose members are the paths.
struct Pending {
  std::uint32_t element;
  const ArtNode* node;

  std::size_t size() const { return node->kind == ArtKind::kPath ? 1 : node->children.size(); }
  const ArtNode& operator[](std::size_t i) const { return node->kind == ArtKind::kPath ? *node : node->children[i]; }
};

void Gather(const ArtNode& node, std::vector<Pending>& out) {
  if (node.element_index != kNoElement && (node.kind == ArtKind::kPath || node.kind == ArtKind::kCompoundPath)) {
    out.push_back({node.element_index, &node});
    return;
  }
  for (const ArtNode& child : node.children) Gather(child, out);
}

// The elements that hold paths, in the order of the file: an element's edits
// all lie within its own markup, so each can be written out as soon as it is
// made. The art tree is read in that order, so the sort rarely moves one.
std::vector<Pending> PendingInFileOrder(const Drawing::State& s) {
  std::vector<Pending> pending;
  pending.reserve(s.elements.size());  // at most one for each element read
  Gather(s.root, pending);
  auto before = [&s](const Pending& a, const Pending& b) {
    const std::size_t a_at = a.element < s.elements.size() ? s.elements[a.element].open() : 0;
    const std::size_t b_at = b.element < s.elements.size() ? s.elements[b.element].open() : 0;
    return a_at < b_at;
  };
  if (!std::is_sorted(pending.begin(), pending.end(), before))
    std::stable_sort(pending.begin(), pending.end(), before);
  return pending;
}

// The distinct tag texts of the element's paths, in order; one run gives
// every path the same one.
std::string TagText(const Drawing::State& s, const Pending& p) {
  if (p.size() == 1) return std::string(TagOf(s, p[0]));
  std::string tag;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const std::string t(TagOf(s, p[i]));
    if (!t.empty() && (" " + tag + " ").find(" " + t + " ") == std::string::npos) {
      if (!tag.empty()) tag += ' ';
      tag += t;
    }
  }
  return tag;
}

// How far the points of one element may lie from where they were read and
// still keep their text, and the axes that must not suffer for it.
struct Leeway {
  Rounding rounding;  // within which a point counts as unmoved
  AxisFrame frame;    // the axes of the run that straightened the element
  double slack = 0;   // the element as read may miss them by this much more than the run's result
};

Leeway LeewayOf(const Drawing::State& s, const ElementSpace& space, const std::vector<Subpath>& read, const Pending& p) {
  const RunFrame& run = s.runs[KnownRun(s, p.size() > 0 ? p[0].run : 0)];
  const float element = ElementRounding(space.Magnitude(read));
  const double scale = space.Scale();
  // Each pass turns there and back once; one turn there and back, computed
  // as the host does (float matrix entries, each point a double sum rounded
  // to float), leaves a point within about 8 units of 2^-24 of the largest
  // coordinate involved, point or pivot (the worst of two million random
  // turns of points and pivots from 1e-3 to 1e7): 2^-20 of the extent bounds
  // it with room to spare.
  const double turn = std::ldexp(static_cast<double>(run.extent), -20);
  const double turns = turn * std::max(run.passes, 1);
  Leeway leeway;
  leeway.rounding = {std::isfinite(turns) ? static_cast<float>(turns) : 0.0f, element,
                     scale > 0 ? static_cast<float>(element / scale) : 0.0f};
  leeway.frame = AxisFrame::Turned(run.axis_degrees);
  leeway.slack = element + (std::isfinite(turn) ? turn : 0.0);
  return leeway;
}

// True when the point the run left at `doc` lies within rounding of where it
// was read: on the page, or once mapped back into the element's own
// coordinates, where the map's own rounding can bring a move at the bound
// back within it.
bool WithinRounding(const ElementSpace& space, const std::vector<Subpath>& read, std::size_t sub, std::size_t seg,
                    RealPoint doc, RealPoint SegmentRecord::*field, Rounding rounding) {
  if (Unmoved(doc, space.AsRead(read, sub, seg, field), rounding)) return true;
  const RealPoint user = space.transform == nullptr ? doc : Map(space.transform->inverse, doc);
  return Unmoved(user, read[sub].segments[seg].*field, {0, rounding.own, 0});
}

// A point the run left at `doc`, in the element's own coordinates: the very
// coordinates it was read with where it has the bits it was read with.
RealPoint BackToUser(const ElementSpace& space, const std::vector<Subpath>& read, std::size_t sub, std::size_t seg,
                     RealPoint doc, RealPoint SegmentRecord::*field) {
  if (SameBits(doc, space.AsRead(read, sub, seg, field))) return read[sub].segments[seg].*field;
  return space.transform == nullptr ? doc : Map(space.transform->inverse, doc);
}

// True when subpath `sub` holds every point it was read with, bit for bit.
bool AsItWasRead(const ElementSpace& space, const std::vector<Subpath>& read, std::size_t sub, const ArtNode& doc) {
  const Subpath& was = read[sub];
  if (was.closed != doc.closed || was.segments.size() != doc.segments.size()) return false;
  for (std::size_t j = 0; j < doc.segments.size(); ++j) {
    const SegmentRecord& s = doc.segments[j];
    const SegmentRecord r = space.transform == nullptr ? was.segments[j] : Map(space.transform->forward, was.segments[j]);
    if (!SameBits(s.anchor, r.anchor) || !SameBits(s.in, r.in) || !SameBits(s.out, r.out)) return false;
  }
  return true;
}

// True when every path holds every point it was read with, bit for bit.
bool AllAsRead(const ElementSpace& space, const std::vector<Subpath>& read, const Pending& p) {
  if (p.size() != read.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!AsItWasRead(space, read, i, p[i])) return false;
  }
  return true;
}

// The anchors of subpath `sub` where the run left them (`doc`) and where
// they were read, in document coordinates, into scratch.now and as_read.
void AnchorsNowAndAsRead(const ElementSpace& space, const std::vector<Subpath>& read, std::size_t sub, const ArtNode& doc,
                         Scratch& scratch) {
  const std::size_t n = doc.segments.size();
  scratch.now.resize(n);
  scratch.as_read.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    scratch.now[j] = doc.segments[j].anchor;
    scratch.as_read[j] = space.AsRead(read, sub, j, &SegmentRecord::anchor);
  }
}

// True when subpath `sub`, which the run left as `doc`, may stand as it was
// read: every point of it is within rounding of where it was read, and no
// segment suffers for it (StandsAsRead).
bool SubpathStands(const ElementSpace& space, const std::vector<Subpath>& read, std::size_t sub, const ArtNode& doc,
                   const Leeway& leeway, Scratch& scratch) {
  const std::size_t n = doc.segments.size();
  for (std::size_t j = 0; j < n; ++j) {
    const SegmentRecord& r = doc.segments[j];
    if (!WithinRounding(space, read, sub, j, r.anchor, &SegmentRecord::anchor, leeway.rounding) ||
        !WithinRounding(space, read, sub, j, r.in, &SegmentRecord::in, leeway.rounding) ||
        !WithinRounding(space, read, sub, j, r.out, &SegmentRecord::out, leeway.rounding))
      return false;
  }
  AnchorsNowAndAsRead(space, read, sub, doc, scratch);
  return StandsAsRead(scratch.now, scratch.as_read, doc.closed, leeway.frame, leeway.slack);
}

// Subpath `sub` as the run left it (`doc`), in the element's own coordinates,
// into `user`: each anchor where the run put it, or where it was read where
// KeepAnchors lets it go back.
void UserSubpath(const ElementSpace& space, const std::vector<Subpath>& read, std::size_t sub, const ArtNode& doc,
                 const Leeway& leeway, Scratch& scratch, Subpath& user) {
  const Subpath& was = read[sub];
  const std::size_t n = doc.segments.size();
  std::vector<std::uint8_t>& keep = scratch.keep;
  keep.assign(n, 0);
  bool some = false;
  for (std::size_t j = 0; j < n; ++j) {
    keep[j] = WithinRounding(space, read, sub, j, doc.segments[j].anchor, &SegmentRecord::anchor, leeway.rounding);
    some = some || keep[j];
  }
  if (some) {
    AnchorsNowAndAsRead(space, read, sub, doc, scratch);
    KeepAnchors(scratch.now, scratch.as_read, doc.closed, leeway.frame, keep);
  }
  user.closed = doc.closed;
  user.segments.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    const SegmentRecord& r = doc.segments[j];
    const SegmentRecord& w = was.segments[j];
    // A direction point on its anchor stays on it in the element's own
    // coordinates: mapped on its own it could land a rounding away, and a
    // collapsed corner would print as a curve.
    const RealPoint anchor = keep[j] ? w.anchor : BackToUser(space, read, sub, j, r.anchor, &SegmentRecord::anchor);
    auto direction = [&](RealPoint SegmentRecord::*field) {
      if (SameBits(r.*field, r.anchor)) return anchor;
      if (keep[j] && WithinRounding(space, read, sub, j, r.*field, field, leeway.rounding)) return w.*field;
      return BackToUser(space, read, sub, j, r.*field, field);
    };
    user.segments[j] = {anchor, direction(&SegmentRecord::in), direction(&SegmentRecord::out), r.flags};
  }
}

// The element's paths as they go into the file, in its own coordinates.
// True when none of them moved: every point is where it was read, but for
// rounding that takes no segment off its axis. That rounding keeps only a
// whole element as it was: in one that changed, a subpath as read would
// show segments off the axis the run put them on, by that rounding.
bool UserSubpaths(const ElementSpace& space, const std::vector<Subpath>& read, const Pending& p, const Leeway& leeway,
                  Scratch& scratch) {
  auto same_shape = [&](std::size_t i) {
    return i < read.size() && read[i].closed == p[i].closed &&
           read[i].segments.size() == p[i].segments.size();
  };
  bool kept = p.size() == read.size();
  for (std::size_t i = 0; i < p.size() && kept; ++i) {
    kept = AsItWasRead(space, read, i, p[i]) ||
           (same_shape(i) && SubpathStands(space, read, i, p[i], leeway, scratch));
  }
  if (kept) return true;
  std::vector<Subpath>& user = scratch.user;
  user.resize(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    const ArtNode& doc = p[i];
    if (i < read.size() && AsItWasRead(space, read, i, doc)) {
      user[i] = read[i];
    } else if (same_shape(i)) {
      UserSubpath(space, read, i, doc, leeway, scratch, user[i]);
    } else {
      // Anchors added or lost: nothing to go back to.
      user[i].closed = doc.closed;
      user[i].segments.clear();
      for (const SegmentRecord& r : doc.segments)
        user[i].segments.push_back(space.transform == nullptr ? r : Map(space.transform->inverse, r));
    }
  }
  return false;
}

// True when every point is finite.
bool Finite(const std::vector<Subpath>& subpaths) {
  for (const Subpath& sub : subpaths) {
    for (const SegmentRecord& r : sub.segments) {
      for (const RealPoint& q : {r.anchor, r.in, r.out})
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    }
  }
  return true;
}

// A shape that is still that shape keeps its element: its changed geometry
// attributes take their new values, or are added where they were absent.
bool KeepShapeEdits(const Drawing::State& s, const Element& e, const std::vector<Subpath>& read,
                    const std::vector<Subpath>& user, float rounding, Prepared& out) {
  if (read.size() != 1 || user.size() != 1) return false;
  std::vector<AttributeText> changed;
  if (!ReshapeAttributes(e.local_name(), read[0], user[0], rounding, changed)) return false;
  for (AttributeText& a : changed) {
    if (const Element::Attribute* attr = e.Find(s.original, s.attributes, a.name)) {
      out.Add(attr->value_begin, attr->value_end, a.text);
    } else {
      const std::uint32_t at = e.InsertAt(s.original, s.attributes);
      out.Add(at, at, " " + std::string(a.name) + "=\"" + a.text + "\"");
    }
  }
  return true;
}

// Removes attribute `a` with the space before it.
void RemoveAttribute(const Element::Attribute& a, std::string_view original, Prepared& out) {
  std::size_t from = a.begin;
  while (from > 0 && std::strchr(" \t\r\n", original[from - 1]) != nullptr) --from;
  out.Add(from, a.value_end + 1, "");
}

// A shape that becomes a <path>: same prefix, same other attributes, its
// geometry attributes replaced by `d` where the first of them stood. Returns
// false, with the reason in `message`, when its markup cannot be changed.
bool ShapeToPathEdits(const Drawing::State& s, const Element& e, const std::string& d, Prepared& out,
                      std::string& message) {
  const std::string_view original = s.original;
  const std::uint32_t name_end = e.NameEnd(original);
  const std::size_t prefix = name_end - e.name_begin - e.local_name().size();
  std::string path_name = std::string(original.substr(e.name_begin, prefix)) + "path";
  out.Add(e.name_begin, name_end, path_name);
  auto tag_end = ScanStartTag(original, e.open());
  if (!tag_end) return false;
  if (!tag_end->self_closing) {
    auto close = FindEndTag(original, tag_end->end);
    std::string_view name = original.substr(e.name_begin, name_end - e.name_begin);
    if (!close || original.substr(*close + 2, name.size()) != name) {
      message = "cannot find its end tag; left unchanged";
      return false;
    }
    out.Add(*close + 2, *close + 2 + name.size(), path_name);
  }
  auto geometry = GeometryAttributes(e.local_name());
  bool placed = false;
  for (const Element::Attribute& a : e.attributes(s.attributes)) {
    const std::string_view name = a.Name(original);
    bool drop = name == "d" || std::find(geometry.begin(), geometry.end(), name) != geometry.end();
    if (!drop) continue;
    if (!placed) {
      out.Add(a.begin, a.value_end + 1, "d=\"" + d + "\"");
      placed = true;
    } else {
      RemoveAttribute(a, original, out);
    }
  }
  if (!placed) {
    const std::uint32_t at = e.InsertAt(original, s.attributes);
    out.Add(at, at, " d=\"" + d + "\"");
  }
  return true;
}

// Inkscape's data that the path's new d leaves stale goes with it, so that
// Inkscape does not draw the old shape again (svg/inkscape_data.h).
void DropStaleInkscapeData(const Drawing::State& s, const Element& e, const InkscapeData& data, Prepared& out) {
  const std::span<const Element::Attribute> attributes = e.attributes(s.attributes);
  for (const std::uint32_t at : data.stale) {
    if (at < attributes.size()) RemoveAttribute(attributes[at], s.original, out);
  }
  if (!data.shape.empty())
    out.problems.push_back("it was an Inkscape " + std::string(ShapeName(data.shape)) +
                       "; it is a plain path now, as Path \u25B8 Object to Path makes it, so that Inkscape does not "
                       "draw the " + std::string(ShapeName(data.shape)) + " again");
}

// The run's tag as the attribute data-tidyline-axis, replacing one there.
void TagEdit(const Drawing::State& s, const Element& e, std::string_view tag, Prepared& out) {
  const std::size_t from = out.text.size();
  if (const Element::Attribute* attr = e.Find(s.original, s.attributes, kAxisTagAttribute)) {
    AppendEscaped(out.text, tag);
    out.edits.push_back({attr->value_begin, attr->value_end, from, out.text.size()});
    return;
  }
  out.text.append(" ").append(kAxisTagAttribute).append("=\"");
  AppendEscaped(out.text, tag);
  out.text += '"';
  const std::uint32_t at = e.InsertAt(s.original, s.attributes);
  out.edits.push_back({at, at, from, out.text.size()});
}

// The element as a message names it: `<path id="wall">`, its id cut at 60
// bytes; the reader names it the same way.
std::string Describe(const Drawing::State& s, const Element& e, Entities* entities) {
  const std::string_view original = s.original;
  std::string text = "<" + std::string(original.substr(e.name_begin, e.NameEnd(original) - e.name_begin));
  if (const Element::Attribute* id = e.Find(original, s.attributes, "id")) {
    const std::string_view raw = original.substr(id->value_begin, id->value_end - id->value_begin);
    std::string value;
    if (!DecodeAttribute(raw, value, entities)) value = std::string(raw);
    text += " id=\"" + (value.size() > 60 ? value.substr(0, 60) + "..." : value) + "\"";
  }
  return text + ">";
}

// A shape that is no longer that shape becomes a <path>, and says what that
// costs it. False, with the reason, where its markup cannot be changed.
bool ShapeBecomesPath(const Drawing::State& s, const Element& e, const std::vector<Subpath>& user, Prepared& out) {
  std::string d;
  std::string message;
  PrintPathData(user, d);
  if (!ShapeToPathEdits(s, e, d, out, message)) {
    out.edits.clear();
    out.text.clear();
    if (!message.empty()) out.problems.push_back(std::move(message));
    return false;
  }
  const std::string name(e.local_name());
  const std::string became = "became a <path> (its new shape is no <" + name + ">); ";
  if (e.typed_by_stylesheet)
    out.problems.push_back(became + "the stylesheet rules for " + name + " no longer reach it");
  if (e.geometry_animated) out.problems.push_back(became + "the animation of its geometry no longer applies");
  return true;
}

// The edits of one element, independent of every other element's.
void Prepare(const Drawing::State& s, const Pending& p, Prepared& out, Scratch& scratch) {
  out.Clear();
  if (p.element >= s.elements.size()) return;
  const Element& e = s.elements[p.element];
  // Expanded here, one element at a time, so only a few are ever held whole.
  std::vector<Subpath>& read = scratch.read;
  e.user.ExpandInto(read);
  // An element none of whose points moved keeps its bytes, tag and all; so
  // does one whose points moved only by rounding that takes no segment off
  // its axis.
  const ElementSpace space = SpaceOf(s, e);
  if (AllAsRead(space, read, p)) return;
  const Leeway leeway = LeewayOf(s, space, read, p);
  if (UserSubpaths(space, read, p, leeway, scratch)) return;
  std::vector<Subpath>& user = scratch.user;
  const std::string tag = TagText(s, p);

  if (s.precision) RoundMovedCoordinates(user, read, *s.precision);
  // The map back into the element's own coordinates, or the rounding to
  // fewer decimals, can bring every point back where it was read.
  if (SamePoints(user, read)) return;
  const bool path = e.local_name() == "path";
  if (path ? !PrintPathData(user, out.text) : !Finite(user)) {
    out.problems.push_back("its new coordinates are not finite numbers in its own coordinates; left unchanged");
    return;
  }
  if (path) {
    const Element::Attribute* attr = e.Find(s.original, s.attributes, "d");
    if (!attr) return out.Clear();
    out.edits.push_back({attr->value_begin, attr->value_end, 0, out.text.size()});
    if (const InkscapeData* inkscape = ForElement(s.inkscape, p.element))
      DropStaleInkscapeData(s, e, *inkscape, out);
  } else if (KeepShapeEdits(s, e, read, user, leeway.rounding.own, out)) {
    // A rect straightened back onto its own edges, but for rounding, is
    // the rect it was.
    if (out.edits.empty()) return;
  } else if (!ShapeBecomesPath(s, e, user, out)) {
    return;
  }
  if (!tag.empty()) TagEdit(s, e, tag, out);
  // Mostly in order already (the path data, then the tag at the end); a
  // stable sort would take a buffer of its own for each element.
  auto before = [](const Edit& a, const Edit& b) { return a.begin < b.begin; };
  if (!std::is_sorted(out.edits.begin(), out.edits.end(), before))
    std::stable_sort(out.edits.begin(), out.edits.end(), before);
}

// The pieces of the output gathered into blocks on their way to the sink. A
// small path's element makes four pieces (the bytes before its data, its
// data, the bytes up to its tag, its tag), and a call through the sink's
// layers (the comparison with the file read, the file, perhaps compression)
// costs more than copying one; a piece as big as a block goes straight
// through, not copied.
class Gathered {
 public:
  explicit Gathered(const std::function<bool(std::string_view)>& sink) : sink_(sink) { block_.reserve(kBlock); }

  bool Add(std::string_view piece) {
    if (block_.size() + piece.size() < kBlock) {
      block_ += piece;
      return true;
    }
    if (!Flush()) return false;
    if (piece.size() >= kBlock) return sink_(piece);
    block_ += piece;
    return true;
  }

  bool Flush() {
    if (block_.empty()) return true;
    const bool passed = sink_(block_);
    block_.clear();
    return passed;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  const std::function<bool(std::string_view)>& sink_;
  std::string block_;
};

// Hands the original bytes from `at` up to each edit (in order), then the
// edit's text.
bool Emit(const Prepared& one, std::string_view original, std::size_t& at, Gathered& out) {
  for (const Edit& edit : one.edits) {
    if (edit.begin < at || edit.end < edit.begin) continue;  // edits never overlap; never cut a byte twice
    if (!out.Add(original.substr(at, edit.begin - at)) || !out.Add(one.TextOf(edit))) return false;
    at = edit.end;
  }
  return true;
}

// How many batches the second thread may make ready beyond the one being
// spliced. Each batch held ready is some hundred kilobytes of new markup on
// small paths: four of half a thousand elements hold less than two of a
// thousand did, and leave the second thread waiting less.
constexpr std::size_t kBatchesAhead = 4;

// Where each batch of elements to make ready begins, then the end. A batch
// closes once it holds some thousands of segments or half a thousand
// elements: enough that handing it over costs little, few enough that little
// new markup is held at once.
std::vector<std::size_t> Batches(const std::vector<Pending>& pending) {
  constexpr std::size_t kSegments = 4096;
  constexpr std::size_t kElements = 512;
  std::vector<std::size_t> starts{0};
  std::size_t segments = 0;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    for (std::size_t k = 0; k < pending[i].size(); ++k) segments += pending[i][k].segments.size();
    if (segments >= kSegments || i + 1 - starts.back() >= kElements) {
      starts.push_back(i + 1);
      segments = 0;
    }
  }
  if (starts.back() != pending.size()) starts.push_back(pending.size());
  return starts;
}

}  // namespace

std::string Drawing::Write(std::vector<Warning>* problems) const {
  std::string out;
  out.reserve(state_->original.size());
  WriteTo(
      [&out](std::string_view piece) {
        out += piece;
        return true;
      },
      problems);
  return out;
}

bool Drawing::WriteTo(const std::function<bool(std::string_view)>& sink, std::vector<Warning>* problems) const {
  const State& s = *state_;
  const std::string_view original(s.original);
  const std::vector<Pending> pending = PendingInFileOrder(s);
  std::size_t at = 0;  // the original bytes before this are written
  Gathered out(sink);

  // Elements are made ready a batch at a time, by this thread and a second
  // one, whichever comes to a batch first, while this one splices the ready
  // ones into the output in order.
  const std::vector<std::size_t> batches = Batches(pending);
  const std::size_t count = batches.size() - 1;
  Scratch scratch[2];  // by thread
  auto prepare = [&s, &pending, &batches, &scratch](std::size_t batch, std::vector<Prepared>& into,
                                                    std::size_t thread) {
    const std::size_t from = batches[batch];
    into.resize(batches[batch + 1] - from);
    for (std::size_t i = from; i < batches[batch + 1]; ++i) Prepare(s, pending[i], into[i - from], scratch[thread]);
  };
  std::optional<Entities> entities;
  auto emit = [&](std::size_t batch, std::vector<Prepared>& ready) {
    const std::size_t from = batches[batch];
    for (std::size_t i = from; i < batches[batch + 1]; ++i) {
      Prepared& one = ready[i - from];
      if (problems && !one.problems.empty()) {
        const Element& e = s.elements[pending[i].element];
        if (!entities) entities = s.entities;  // naming spends from a budget of its own
        for (std::string& message : one.problems)
          problems->push_back({Locate(e.where()), Describe(s, e, &*entities), std::move(message)});
      }
      if (!Emit(one, original, at, out)) return false;
    }
    return true;
  };
  threads::JobsInOrder<std::vector<Prepared>> ready(count, kBatchesAhead, prepare, count > 1);
  for (std::size_t batch = 0; batch < count; ++batch) {
    if (!emit(batch, ready.Next())) return false;
  }
  return out.Add(original.substr(at)) && out.Flush();
}

}  // namespace tl::svg
