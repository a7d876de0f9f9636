// Reading: the file parsed in place, its art tree, and where each element's
// markup lies so that the writer can change just those bytes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

#include "svg/drawing.h"
#include "svg/drawing_element.h"
#include "svg/markup.h"
#include "svg/shapes.h"
#include "svg/transform.h"
#include "svg/xml_text.h"

namespace tl::svg {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// Groups nested deeper than this are left alone: no drawing needs them, and
// a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 200;

bool IsContainer(std::string_view name) { return name == "g" || name == "a" || name == "switch" || name == "svg"; }

std::string_view LocalName(std::string_view qualified) {
  std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool Finite(RealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// original bytes, so that every name and value it hands out points into
// that copy at the offset it has in the original.
class Loader {
 public:
  Loader(Drawing::State& state, const char* buffer, std::size_t size)
      : state_(state), buffer_(buffer), size_(size), lines_(state.original) {}

  bool Root(pugi::xml_node root, LoadError* error);

 private:
  using Element = Drawing::Element;

  void Walk(pugi::xml_node parent, const Affine& ctm, ArtNode& into, int depth);
  void ReadPath(pugi::xml_node node, std::string_view local, const Affine& ctm, ArtNode& into);
  bool ChildTransform(pugi::xml_node node, std::string_view local, const Affine& ctm, Affine& out,
                      const std::string& description, Location where);
  bool Viewport(pugi::xml_node node, Affine& out, std::string& message);

  std::optional<std::string> Attribute(pugi::xml_node node, std::string_view name) {
    pugi::xml_attribute a = node.attribute(std::string(name).c_str());
    if (!a) return std::nullopt;
    std::string value;
    if (!DecodeAttribute(a.value(), value)) return std::string(a.value());
    return value;
  }
  bool Offset(const char* p, std::size_t& out) const {
    if (p < buffer_ || p > buffer_ + size_) return false;
    out = static_cast<std::size_t>(p - buffer_);
    return true;
  }
  Location Where(pugi::xml_node node) {
    Location where;
    std::size_t offset = 0;
    if (Offset(node.name(), offset) && offset > 0) lines_.Locate(offset - 1, where.line, where.column);
    return where;
  }
  std::string Describe(pugi::xml_node node) {
    std::string text = "<" + std::string(node.name());
    std::optional<std::string> id = Attribute(node, "id");
    if (id) {
      text += " id=\"" + (id->size() > 60 ? id->substr(0, 60) + "..." : *id) + "\"";
    }
    return text + ">";
  }
  void Warn(Location where, std::string element, std::string message) {
    state_.warnings.push_back({where, std::move(element), std::move(message)});
  }
  bool IsSvg(pugi::xml_node node) const;
  void PushNamespaces(pugi::xml_node node);

  Drawing::State& state_;
  const char* buffer_;
  std::size_t size_;
  LineCounter lines_;
  std::vector<std::pair<std::string_view, std::string_view>> namespaces_;  // prefix, URI
};

void Loader::PushNamespaces(pugi::xml_node node) {
  for (pugi::xml_attribute a : node.attributes()) {
    std::string_view name = a.name();
    if (name == "xmlns") namespaces_.emplace_back("", a.value());
    else if (name.starts_with("xmlns:")) namespaces_.emplace_back(name.substr(6), a.value());
  }
}

// An element is SVG when its prefix is bound to the SVG namespace, or when it
// has no prefix and no default namespace is declared (hand-written files).
bool Loader::IsSvg(pugi::xml_node node) const {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) {
    if (it->first == prefix) return it->second == kSvgNamespace;
  }
  return prefix.empty();
}

bool Loader::Root(pugi::xml_node root, LoadError* error) {
  PushNamespaces(root);
  if (!IsSvg(root) || LocalName(root.name()) != "svg") {
    Location where = Where(root);
    if (error) *error = {where, "the document's root element is <" + std::string(root.name()) + ">, not an SVG <svg>"};
    return false;
  }
  ArtNode& node = state_.root;
  node.kind = ArtKind::kGroup;
  node.element = "svg";
  node.id = Attribute(root, "id").value_or("");
  node.where = Where(root);
  node.element_index = kNoElement;
  // The outermost <svg>'s viewBox maps the document to the page; the
  // document's own coordinates are those inside it. Its transform counts.
  Affine ctm;
  std::optional<std::string> transform = Attribute(root, "transform");
  ParseError parse_error;
  if (transform && !ParseTransform(*transform, ctm, parse_error)) {
    Warn(node.where, Describe(root),
         "cannot read its transform (expected " + parse_error.expected + " at offset " +
             std::to_string(parse_error.offset) + "); the drawing is left unchanged");
    return true;
  }
  if (!ctm.Inverse()) {
    Warn(node.where, Describe(root), "its transform is singular; the drawing is left unchanged");
    return true;
  }
  Walk(root, ctm, node, 0);
  return true;
}

bool Loader::Viewport(pugi::xml_node node, Affine& out, std::string& message) {
  double x = 0, y = 0;
  for (auto [name, value] : {std::pair{"x", &x}, std::pair{"y", &y}}) {
    std::optional<std::string> text = Attribute(node, name);
    if (text && !ParseLength(*text, *value)) {
      message = std::string("its ") + name + " \"" + *text + "\" is not a length in user units";
      return false;
    }
  }
  out = {1, 0, 0, 1, x, y};
  std::optional<std::string> view_box = Attribute(node, "viewBox");
  if (!view_box) return true;
  double box[4];
  std::vector<Subpath> unused;
  const char* p = view_box->data();
  const char* end = p + view_box->size();
  for (double& v : box) {
    while (p != end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    double length = 0;
    const char* start = p;
    while (p != end && *p != ' ' && *p != ',' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
    if (!ParseLength(std::string_view(start, static_cast<std::size_t>(p - start)), length)) {
      message = "its viewBox \"" + *view_box + "\" is not four numbers";
      return false;
    }
    v = length;
  }
  double width = 0, height = 0;
  std::optional<std::string> w = Attribute(node, "width");
  std::optional<std::string> h = Attribute(node, "height");
  if (!w || !h || !ParseLength(*w, width) || !ParseLength(*h, height)) {
    message = "it has a viewBox but no width and height in user units, so its contents cannot be placed";
    return false;
  }
  if (box[2] <= 0 || box[3] <= 0 || width <= 0 || height <= 0) {
    message = "its viewBox or size is empty, so nothing inside it is drawn";
    return false;
  }
  double sx = width / box[2], sy = height / box[3];
  std::string align = Attribute(node, "preserveAspectRatio").value_or("xMidYMid meet");
  double ax = 0.5, ay = 0.5;
  if (align.find("none") == std::string::npos) {
    bool slice = align.find("slice") != std::string::npos;
    double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = s;
    ax = align.find("xMin") != std::string::npos ? 0 : align.find("xMax") != std::string::npos ? 1 : 0.5;
    ay = align.find("YMin") != std::string::npos ? 0 : align.find("YMax") != std::string::npos ? 1 : 0.5;
  } else {
    ax = ay = 0;
  }
  double tx = x + ax * (width - box[2] * sx) - box[0] * sx;
  double ty = y + ay * (height - box[3] * sy) - box[1] * sy;
  out = {sx, 0, 0, sy, tx, ty};
  return true;
}

bool Loader::ChildTransform(pugi::xml_node node, std::string_view local, const Affine& ctm, Affine& out,
                            const std::string& description, Location where) {
  Affine own;
  std::optional<std::string> transform = Attribute(node, "transform");
  ParseError parse_error;
  if (transform && !ParseTransform(*transform, own, parse_error)) {
    Warn(where, description,
         "cannot read its transform (expected " + parse_error.expected + " at offset " +
             std::to_string(parse_error.offset) + "); left unchanged");
    return false;
  }
  out = ctm.Then(own);
  if (local == "svg") {
    Affine viewport;
    std::string message;
    if (!Viewport(node, viewport, message)) {
      Warn(where, description, message + "; left unchanged");
      return false;
    }
    out = out.Then(viewport);
  }
  if (!out.Inverse()) {
    Warn(where, description,
         "its transform is singular (it flattens the drawing onto a line), so changes could not be mapped "
         "back; left unchanged");
    return false;
  }
  return true;
}

void Loader::Walk(pugi::xml_node parent, const Affine& ctm, ArtNode& into, int depth) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    std::size_t mark = namespaces_.size();
    PushNamespaces(child);
    std::string_view local = LocalName(child.name());
    if (IsSvg(child)) {
      if (IsContainer(local)) {
        std::string description = Describe(child);
        Location where = Where(child);
        Affine inner;
        if (depth >= kMaxDepth) {
          Warn(where, description, "groups are nested too deeply; left unchanged");
        } else if (ChildTransform(child, local, ctm, inner, description, where)) {
          ArtNode group;
          group.kind = ArtKind::kGroup;
          group.element = std::string(local);
          group.id = Attribute(child, "id").value_or("");
          group.where = where;
          group.element_index = kNoElement;
          Walk(child, inner, group, depth + 1);
          into.children.push_back(std::move(group));
        }
      } else if (local == "path" || IsShape(local)) {
        ReadPath(child, local, ctm, into);
      }
    }
    namespaces_.resize(mark);
  }
}

void Loader::ReadPath(pugi::xml_node node, std::string_view local, const Affine& ctm, ArtNode& into) {
  Element e;
  e.local_name = std::string(local);
  e.description = Describe(node);
  e.where = Where(node);

  std::string message;
  std::vector<Subpath> read;
  if (local == "path") {
    std::optional<std::string> d = Attribute(node, "d");
    if (!d) return;
    ParseError parse_error;
    if (!ParsePathData(*d, read, parse_error)) {
      Warn(e.where, e.description,
           "cannot read its path data: expected " + parse_error.expected + " at offset " +
               std::to_string(parse_error.offset) + " of the d attribute; left unchanged");
      return;
    }
  } else {
    AttributeLookup lookup = [&](std::string_view name) { return Attribute(node, name); };
    ShapeStatus status = ShapeToSubpaths(local, lookup, read, message);
    if (status == ShapeStatus::kError) {
      Warn(e.where, e.description, "cannot read it as a path: " + message + "; left unchanged");
      return;
    }
  }
  if (read.empty()) return;  // draws nothing

  Affine m;
  if (!ChildTransform(node, local, ctm, m, e.description, e.where)) return;
  e.forward = m;
  e.inverse = *m.Inverse();
  e.identity = m.IsIdentity();

  // Offsets of the markup that the writer may change.
  // The buffer itself has NULs where pugixml ended names and texts; check
  // the delimiters in the original.
  const std::string& original = state_.original;
  std::size_t name_begin = 0;
  bool located = Offset(node.name(), name_begin) && name_begin > 0 && original[name_begin - 1] == '<';
  e.open = name_begin - 1;
  e.name_begin = name_begin;
  e.name_end = name_begin + std::strlen(node.name());
  e.insert_at = e.name_end;
  for (pugi::xml_attribute a : node.attributes()) {
    Element::Attribute record;
    record.name = a.name();
    std::size_t value_begin = 0;
    located = located && Offset(a.name(), record.begin) && Offset(a.value(), value_begin);
    if (!located) break;
    record.value_begin = value_begin;
    record.value_end = value_begin + std::strlen(a.value());
    char quote = record.value_end < original.size() ? original[record.value_end] : 0;
    located = (quote == '"' || quote == '\'') && record.value_begin > 0 && original[record.value_begin - 1] == quote;
    if (!located) break;
    e.insert_at = record.value_end + 1;
    e.attributes.push_back(std::move(record));
  }
  if (!located) {
    Warn(e.where, e.description, "cannot find its markup in the file; left unchanged");
    return;
  }

  if (!e.identity) {
    for (const Subpath& sub : read) {
      for (const SegmentRecord& s : sub.segments) {
        if (!Finite(Map(m, s.anchor)) || !Finite(Map(m, s.in)) || !Finite(Map(m, s.out))) {
          Warn(e.where, e.description,
               "its coordinates leave the range of 32-bit floats once transformed; left unchanged");
          return;
        }
      }
    }
  }

  // The paths' segments in document coordinates are filled in once the
  // parser's copy of the file is gone (see FillPaths): a big drawing then
  // never has the file twice and its segments twice in memory at once.

  const auto index = static_cast<std::uint32_t>(state_.elements.size());
  ArtNode art;
  art.id = Attribute(node, "id").value_or("");
  art.element = e.local_name;
  art.where = e.where;
  art.element_index = index;
  if (read.size() == 1) {
    art.kind = ArtKind::kPath;
  } else {
    art.kind = ArtKind::kCompoundPath;
    for (std::size_t i = 0; i < read.size(); ++i) {
      ArtNode member;
      member.kind = ArtKind::kPath;
      member.element = e.local_name;
      member.where = e.where;
      member.element_index = index;
      member.subpath_index = static_cast<std::uint32_t>(i);
      art.children.push_back(std::move(member));
    }
  }
  e.user.Assign(read);
  state_.elements.push_back(std::move(e));
  into.children.push_back(std::move(art));
}

// Each path's segments in document coordinates, from its element's as read:
// a path node, or the members of a compound path node, take their element's
// subpaths, expanded once per element.
void FillPaths(ArtNode& node, const std::vector<Drawing::Element>& elements) {
  const bool element = node.element_index < elements.size();
  if (!element || (node.kind != ArtKind::kPath && node.kind != ArtKind::kCompoundPath)) {
    for (ArtNode& child : node.children) FillPaths(child, elements);
    return;
  }
  const Drawing::Element& e = elements[node.element_index];
  const std::vector<Subpath> read = e.user.Expand();
  auto fill = [&](ArtNode& path) {
    if (path.kind != ArtKind::kPath || path.subpath_index >= read.size()) return;
    const Subpath& was = read[path.subpath_index];
    path.path.closed = was.closed;
    path.path.segments.resize(was.segments.size());
    for (std::size_t i = 0; i < was.segments.size(); ++i) {
      path.path.segments[i] = {e.AsRead(read, path.subpath_index, i, &SegmentRecord::anchor),
                               e.AsRead(read, path.subpath_index, i, &SegmentRecord::in),
                               e.AsRead(read, path.subpath_index, i, &SegmentRecord::out), was.segments[i].flags};
    }
  };
  if (node.kind == ArtKind::kPath) fill(node);
  for (ArtNode& member : node.children) fill(member);
}

// Every id in the document, also of elements that are not art, so that a
// selection can tell "no such id" from "names no path".
std::vector<std::string> CollectIds(pugi::xml_node root) {
  std::vector<std::string> ids;
  pugi::xml_node node = root;
  while (node) {
    if (node.type() == pugi::node_element) {
      pugi::xml_attribute id = node.attribute("id");
      if (id) {
        std::string value;
        ids.push_back(DecodeAttribute(id.value(), value) ? value : std::string(id.value()));
      }
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

std::unique_ptr<Drawing> Drawing::Read(std::string bytes, LoadError* error) {
  auto fail = [&](std::size_t offset, std::string message) -> std::unique_ptr<Drawing> {
    if (error) {
      LineCounter lines(bytes);
      error->message = std::move(message);
      lines.Locate(offset, error->where.line, error->where.column);
    }
    return nullptr;
  };
  auto starts = [&](std::string_view prefix) { return std::string_view(bytes).starts_with(prefix); };
  if (starts("\xFE\xFF") || starts("\xFF\xFE") || starts(std::string_view("\0\0\xFE\xFF", 4))) {
    return fail(0, "the file is UTF-16 or UTF-32 encoded; only UTF-8 (or ASCII) SVG files are read");
  }
  if (std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
    return fail(nul, "the file holds a NUL byte, which no XML document may contain");
  }

  std::unique_ptr<Drawing> drawing(new Drawing());
  State& state = *drawing->state_;
  state.original = std::move(bytes);

  // Parse a copy in place with every conversion off, so that names and values
  // stay where they are in the original text.
  std::unique_ptr<char[]> buffer(new char[state.original.size() + 1]);
  std::memcpy(buffer.get(), state.original.data(), state.original.size());
  buffer[state.original.size()] = '\0';
  const unsigned options = (pugi::parse_full | pugi::parse_ws_pcdata) &
                           ~(pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute);
  pugi::xml_document document;
  pugi::xml_parse_result result =
      document.load_buffer_inplace(buffer.get(), state.original.size(), options, pugi::encoding_utf8);
  if (result.status == pugi::status_no_document_element) {
    bytes = std::move(state.original);
    return fail(0, "the file holds no XML element");
  }
  if (!result) {
    std::size_t offset = result.offset < 0 ? 0 : static_cast<std::size_t>(result.offset);
    bytes = std::move(state.original);
    return fail(offset, std::string("the file is not well-formed XML: ") + result.description());
  }
  pugi::xml_node root = document.document_element();
  Loader loader(state, buffer.get(), state.original.size());
  LoadError root_error;
  if (!loader.Root(root, &root_error)) {
    if (error) *error = root_error;
    return nullptr;
  }
  state.ids = CollectIds(root);
  document.reset();
  buffer.reset();
  FillPaths(state.root, state.elements);
  drawing->SelectAll();
  return drawing;
}

}  // namespace tl::svg
