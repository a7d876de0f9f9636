// Reading: the file parsed in place, its art tree, and where each element's
// markup lies so that the writer can change just those bytes.
#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

#include "svg/drawing.h"
#include "svg/css.h"
#include "svg/drawing_element.h"
#include "svg/markup.h"
#include "svg/number.h"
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

  void Walk(pugi::xml_node parent, const Affine& ctm, ArtNode& into, int depth, bool left_out);
  void ReadPath(pugi::xml_node node, std::string_view local, const StyleProperties& style, const Affine& ctm,
                ArtNode& into, bool left_out);
  bool OwnTransform(pugi::xml_node node, std::string_view local, const StyleProperties& style, Affine& own,
                    const std::string& description, Location where, std::string_view consequence);
  bool ChildTransform(pugi::xml_node node, std::string_view local, const StyleProperties& style, const Affine& ctm,
                      Affine& out, const std::string& description, Location where);

  // The style attribute's declarations, read once per element; `storage`
  // holds its text where it had to be decoded.
  StyleProperties Style(pugi::xml_node node, std::string& storage) {
    pugi::xml_attribute a = node.attribute("style");
    if (!a) return {};
    std::string_view raw = a.value();
    if (raw.find_first_of("&\t\n\r") == std::string_view::npos) return ReadStyleAttribute(raw);
    if (!DecodeAttribute(raw, storage, &state_.entities)) storage = raw;
    return ReadStyleAttribute(storage);
  }
  // display:none, in its style or as an attribute.
  static bool Hidden(pugi::xml_node node, const StyleProperties& style) {
    if (style.display) return *style.display == "none";
    return std::string_view(node.attribute("display").value()) == "none";
  }
  // A layer (or any element) locked in Inkscape.
  static bool Locked(pugi::xml_node node) {
    return std::string_view(node.attribute("sodipodi:insensitive").value()) == "true";
  }
  bool Viewport(pugi::xml_node node, Affine& out, std::string& message);
  void RootViewport(pugi::xml_node root, Affine& ctm);
  bool ViewportLength(pugi::xml_node node, const char* name, double reference, const char* fallback, double& out,
                      std::string& message);
  bool ViewBox(pugi::xml_node node, std::optional<std::array<double, 4>>& box, std::string& message);
  Affine Fit(pugi::xml_node node, const std::array<double, 4>& box, double x, double y, double width, double height);
  void MarkWhatReachesTheShape(pugi::xml_node node, Element& e);
  std::optional<std::string> ShapeLength(pugi::xml_node node, std::string_view name);

  std::optional<std::string> Attribute(pugi::xml_node node, std::string_view name) {
    pugi::xml_attribute a = node.attribute(std::string(name).c_str());
    if (!a) return std::nullopt;
    std::string value;
    if (!DecodeAttribute(a.value(), value, &state_.entities)) return std::string(a.value());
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
  std::vector<std::pair<std::string_view, std::string>> namespaces_;  // prefix, URI
  // Width and height of the viewport around the element being read, in its
  // parent's user units; nothing when not known.
  std::optional<std::array<double, 2>> viewport_;
};

void Loader::PushNamespaces(pugi::xml_node node) {
  for (pugi::xml_attribute a : node.attributes()) {
    std::string_view name = a.name();
    if (name != "xmlns" && !name.starts_with("xmlns:")) continue;
    std::string uri;
    if (!DecodeAttribute(a.value(), uri, &state_.entities)) uri = a.value();
    namespaces_.emplace_back(name == "xmlns" ? std::string_view() : name.substr(6), std::move(uri));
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

// The viewport the outermost <svg> establishes, for the percentages of nested
// ones. A viewBox stretched unequally onto the page (preserveAspectRatio
// none) changes angles: the drawing's coordinates are then stretched the
// same way, in y only, so that angles are judged on the page as drawn.
void Loader::RootViewport(pugi::xml_node root, Affine& ctm) {
  std::string message;
  std::optional<std::array<double, 4>> box;
  double width = 0, height = 0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const bool sized = ViewportLength(root, "width", nan, "100%", width, message) &&
                     ViewportLength(root, "height", nan, "100%", height, message) && width > 0 && height > 0;
  if (!ViewBox(root, box, message) || !box) {
    if (sized) viewport_ = std::array<double, 2>{width, height};
    return;
  }
  if ((*box)[2] <= 0 || (*box)[3] <= 0) return;
  viewport_ = std::array<double, 2>{(*box)[2], (*box)[3]};
  if (!sized) return;
  const Affine fit = Fit(root, *box, 0, 0, width, height);
  if (fit.a == fit.d) return;
  ctm = ctm.Then({1, 0, 0, fit.d / fit.a, 0, 0});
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
  std::string style_text;
  const StyleProperties style = Style(root, style_text);
  if (!OwnTransform(root, "svg", style, ctm, Describe(root), node.where, "the drawing is left unchanged")) return true;
  RootViewport(root, ctm);
  if (!ctm.Inverse()) {
    Warn(node.where, Describe(root), "its transform is singular; the drawing is left unchanged");
    return true;
  }
  Walk(root, ctm, node, 0, false);
  return true;
}

// A viewport length in user units: a percentage is of `reference` (the
// parent viewport's width or height, NaN when not known); absent, `fallback`.
bool Loader::ViewportLength(pugi::xml_node node, const char* name, double reference, const char* fallback,
                            double& out, std::string& message) {
  std::optional<std::string> text = Attribute(node, name);
  std::string_view value = text ? std::string_view(*text) : std::string_view(fallback);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.ends_with('%')) {
    double percent = 0;
    if (ParseLength(value.substr(0, value.size() - 1), percent) && std::isfinite(reference)) {
      out = percent / 100 * reference;
      return true;
    }
  } else if (ParseLength(value, out)) {
    return true;
  }
  message = std::string("its ") + name + " \"" + std::string(value) + "\" is not a length in user units";
  if (value.ends_with('%')) message += " (the viewport around it has no known size)";
  return false;
}

bool Loader::ViewBox(pugi::xml_node node, std::optional<std::array<double, 4>>& box, std::string& message) {
  std::optional<std::string> view_box = Attribute(node, "viewBox");
  if (!view_box) return true;
  std::array<double, 4> values{};
  const char* p = view_box->data();
  const char* end = p + view_box->size();
  for (double& v : values) {
    while (p != end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    const char* start = p;
    while (p != end && *p != ' ' && *p != ',' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
    if (!ParseLength(std::string_view(start, static_cast<std::size_t>(p - start)), v)) {
      message = "its viewBox \"" + *view_box + "\" is not four numbers";
      return false;
    }
  }
  box = values;
  return true;
}

// The map from a viewBox into a viewport of `width` by `height` at (x, y).
Affine Loader::Fit(pugi::xml_node node, const std::array<double, 4>& box, double x, double y, double width,
                   double height) {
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
  return {sx, 0, 0, sy, tx, ty};
}

// A nested <svg>: its x, y, width and height (100% when absent) in the
// viewport around it, and its viewBox fitted into them. Sets viewport_ to
// the size of the viewport it establishes.
bool Loader::Viewport(pugi::xml_node node, Affine& out, std::string& message) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double parent_width = viewport_ ? (*viewport_)[0] : nan;
  const double parent_height = viewport_ ? (*viewport_)[1] : nan;
  double x = 0, y = 0, width = 0, height = 0;
  if (!ViewportLength(node, "x", parent_width, "0", x, message) ||
      !ViewportLength(node, "y", parent_height, "0", y, message)) {
    return false;
  }
  std::optional<std::array<double, 4>> box;
  if (!ViewBox(node, box, message)) return false;
  const bool sized = ViewportLength(node, "width", parent_width, "100%", width, message) &&
                     ViewportLength(node, "height", parent_height, "100%", height, message);
  if (!box) {
    out = {1, 0, 0, 1, x, y};
    viewport_.reset();
    if (sized) viewport_ = std::array<double, 2>{width, height};
    return true;
  }
  if (!sized) {
    message = "it has a viewBox but " + message + ", so its contents cannot be placed";
    return false;
  }
  if ((*box)[2] <= 0 || (*box)[3] <= 0 || width <= 0 || height <= 0) {
    message = "its viewBox or size is empty, so nothing inside it is drawn";
    return false;
  }
  out = Fit(node, *box, x, y, width, height);
  viewport_ = std::array<double, 2>{(*box)[2], (*box)[3]};
  return true;
}

// Whether a transform-origin leaves the transform's centre at the origin of
// the element's coordinates, where SVG's own transforms have it.
bool OriginAtZero(std::string_view origin) {
  std::size_t at = 0, tokens = 0;
  while (at < origin.size()) {
    while (at < origin.size() && (origin[at] == ' ' || origin[at] == '\t' || origin[at] == '\n')) ++at;
    if (at == origin.size()) break;
    std::size_t end = at;
    while (end < origin.size() && origin[end] != ' ' && origin[end] != '\t' && origin[end] != '\n') ++end;
    const std::string_view token = origin.substr(at, end - at);
    at = end;
    ++tokens;
    if (token == "left" || token == "top") continue;
    float value = 1;
    const NumberScan scan = ScanFloat(token.data(), token.data() + token.size(), value);
    const std::string_view unit(scan.end, static_cast<std::size_t>(token.data() + token.size() - scan.end));
    if (scan.status != NumberStatus::kOk || value != 0 || !(unit.empty() || unit == "px" || unit == "%")) return false;
  }
  return tokens <= 3;
}

// The element's own transform: the CSS transform property of its style,
// which overrides the transform attribute, or that attribute. False, with a
// warning, where it cannot be read or where CSS places the element
// otherwise than its attributes say.
bool Loader::OwnTransform(pugi::xml_node node, std::string_view local, const StyleProperties& style, Affine& own,
                          const std::string& description, Location where, std::string_view consequence) {
  ParseError parse_error;
  std::optional<std::string> transform;
  if (style.transform) {
    if (!ParseCssTransform(*style.transform, own, parse_error)) {
      Warn(where, description,
           "cannot read the transform of its style (expected " + parse_error.expected + " at offset " +
               std::to_string(parse_error.offset) + "); " + std::string(consequence));
      return false;
    }
  } else {
    transform = Attribute(node, "transform");
    if (transform && !ParseTransform(*transform, own, parse_error)) {
      Warn(where, description,
           "cannot read its transform (expected " + parse_error.expected + " at offset " +
               std::to_string(parse_error.offset) + "); " + std::string(consequence));
      return false;
    }
  }
  if (style.transform || transform) {
    std::optional<std::string> origin_attribute, box_attribute;
    std::optional<std::string_view> origin = style.transform_origin, box = style.transform_box;
    if (!origin && (origin_attribute = Attribute(node, "transform-origin"))) origin = *origin_attribute;
    if (!box && (box_attribute = Attribute(node, "transform-box"))) box = *box_attribute;
    if (origin && !OriginAtZero(*origin)) {
      Warn(where, description,
           "its transform-origin moves the centre of its transform, which is not read; " + std::string(consequence));
      return false;
    }
    if (box && *box != "view-box") {
      Warn(where, description,
           "its transform-box moves the centre of its transform, which is not read; " + std::string(consequence));
      return false;
    }
  }
  const std::vector<CompoundSelector>& rules = state_.stylesheet.transforming;
  if (!rules.empty()) {
    const std::string id = Attribute(node, "id").value_or("");
    const std::string classes = Attribute(node, "class").value_or("");
    for (const CompoundSelector& subject : rules) {
      if (MayMatch(subject, local, id, classes)) {
        Warn(where, description,
             "a stylesheet rule may set its transform, which is not read; " + std::string(consequence));
        return false;
      }
    }
  }
  return true;
}

bool Loader::ChildTransform(pugi::xml_node node, std::string_view local, const StyleProperties& style,
                            const Affine& ctm, Affine& out, const std::string& description, Location where) {
  Affine own;
  if (!OwnTransform(node, local, style, own, description, where, "left unchanged")) return false;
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

void Loader::Walk(pugi::xml_node parent, const Affine& ctm, ArtNode& into, int depth, bool left_out) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    std::size_t mark = namespaces_.size();
    PushNamespaces(child);
    std::string_view local = LocalName(child.name());
    if (IsSvg(child) && (IsContainer(local) || local == "path" || IsShape(local))) {
      std::string style_text;
      const StyleProperties style = Style(child, style_text);
      // What a host's Select All leaves out: hidden content and locked layers.
      const bool skipped = left_out || Hidden(child, style) || Locked(child);
      if (IsContainer(local)) {
        std::string description = Describe(child);
        Location where = Where(child);
        Affine inner;
        const std::optional<std::array<double, 2>> outer_viewport = viewport_;
        if (depth >= kMaxDepth) {
          Warn(where, description, "groups are nested too deeply; left unchanged");
        } else if (ChildTransform(child, local, style, ctm, inner, description, where)) {
          ArtNode group;
          group.kind = ArtKind::kGroup;
          group.element = std::string(local);
          group.id = Attribute(child, "id").value_or("");
          group.where = where;
          group.element_index = kNoElement;
          group.left_out = skipped;
          Walk(child, inner, group, depth + 1, skipped);
          into.children.push_back(std::move(group));
        }
        if (local == "svg") viewport_ = outer_viewport;
      } else {
        ReadPath(child, local, style, ctm, into, skipped);
      }
    }
    namespaces_.resize(mark);
  }
}

// A shape's attribute; a percentage of the viewport around it is given in
// user units.
std::optional<std::string> Loader::ShapeLength(pugi::xml_node node, std::string_view name) {
  std::optional<std::string> value = Attribute(node, name);
  if (!value || !viewport_ || !value->ends_with('%')) return value;
  double percent = 0;
  if (!ParseLength(std::string_view(*value).substr(0, value->size() - 1), percent)) return value;
  const auto [width, height] = *viewport_;
  const double reference = name == "r"                                  ? std::sqrt((width * width + height * height) / 2)
                           : name.starts_with('y') || name == "height" || name == "cy" || name == "ry" ? height
                                                                                                      : width;
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", percent / 100 * reference);
  return std::string(text);
}

// Whether a stylesheet rule names the shape's element type, and whether an
// animation changes its geometry.
void Loader::MarkWhatReachesTheShape(pugi::xml_node node, Element& e) {
  const Stylesheet& sheet = state_.stylesheet;
  if (sheet.typed.empty() && state_.animations.empty()) return;
  const std::string id = Attribute(node, "id").value_or("");
  const std::string classes = sheet.typed.empty() ? std::string() : Attribute(node, "class").value_or("");
  for (const CompoundSelector& subject : sheet.typed) {
    if (MayMatch(subject, e.local_name, id, classes)) e.typed_by_stylesheet = true;
  }
  const auto geometry = GeometryAttributes(e.local_name);
  for (const Drawing::Animation& a : state_.animations) {
    const bool mine = (!a.target_id.empty() && a.target_id == id) || a.target_at == e.name_begin;
    if (mine && std::find(geometry.begin(), geometry.end(), a.attribute) != geometry.end())
      e.geometry_animated = true;
  }
}

void Loader::ReadPath(pugi::xml_node node, std::string_view local, const StyleProperties& style, const Affine& ctm,
                      ArtNode& into, bool left_out) {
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
    AttributeLookup lookup = [&](std::string_view name) { return ShapeLength(node, name); };
    ShapeStatus status = ShapeToSubpaths(local, lookup, read, message);
    if (status == ShapeStatus::kError) {
      Warn(e.where, e.description, "cannot read it as a path: " + message + "; left unchanged");
      return;
    }
  }
  if (read.empty()) return;  // draws nothing

  Affine m;
  if (!ChildTransform(node, local, style, ctm, m, e.description, e.where)) return;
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
  if (local != "path") MarkWhatReachesTheShape(node, e);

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
  art.left_out = left_out;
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
      member.left_out = left_out;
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

// One walk over every element before the art is read: every id, also of
// elements that are not art, so that a selection can tell "no such id" from
// "names no path"; the stylesheets; and the animations with what they
// target.
void Survey(pugi::xml_node root, const char* buffer, Drawing::State& state) {
  pugi::xml_node node = root;
  while (node) {
    if (node.type() == pugi::node_element) {
      pugi::xml_attribute id = node.attribute("id");
      if (id) {
        std::string value;
        state.ids.push_back(DecodeAttribute(id.value(), value, &state.entities) ? value : std::string(id.value()));
      }
      const std::string_view local = LocalName(node.name());
      if (local == "style") {
        for (pugi::xml_node text = node.first_child(); text; text = text.next_sibling()) {
          if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata)
            ReadStylesheet(text.value(), state.stylesheet);
        }
      } else if (local == "animate" || local == "set") {
        Drawing::Animation animation;
        animation.attribute = node.attribute("attributeName").value();
        std::string_view href = node.attribute("href").value();
        if (href.empty()) href = node.attribute("xlink:href").value();
        if (href.starts_with("#")) {
          animation.target_id = std::string(href.substr(1));
        } else if (node.parent().type() == pugi::node_element) {
          animation.target_at = static_cast<std::size_t>(node.parent().name() - buffer);
        }
        state.animations.push_back(std::move(animation));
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
  std::sort(state.ids.begin(), state.ids.end());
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
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) state.entities.Declare(node.value());
  }
  Survey(root, buffer.get(), state);
  Loader loader(state, buffer.get(), state.original.size());
  LoadError root_error;
  const bool read = loader.Root(root, &root_error);
  if (state.entities.exceeded()) {
    bytes = std::move(state.original);
    return fail(0, "the document's entities nest deeper than " + std::to_string(Entities::kMaxDepth) +
                       " or expand to more than " + std::to_string(Entities::kMaxExpansion >> 20) +
                       " MiB (an entity bomb?); the file is refused");
  }
  if (!read) {
    if (error) *error = root_error;
    return nullptr;
  }
  document.reset();
  buffer.reset();
  FillPaths(state.root, state.elements);
  drawing->SelectAll();
  return drawing;
}

}  // namespace tl::svg
