#include "svg/loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "svg/inkscape_data.h"
#include "svg/number.h"
#include "svg/shapes.h"
#include "svg/transform.h"
#include "svg/viewport.h"

namespace tl::svg {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// Groups nested deeper than this are left alone: no drawing needs them, and
// a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 200;

bool IsContainer(std::string_view name) { return name == "g" || name == "a" || name == "switch" || name == "svg"; }

bool Finite(RealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void Loader::ReadAttributes(pugi::xml_node node, ElementAttributes& out) {
  out.prefixed_begin = prefixed_.size();
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name();
    if (name.starts_with("xmlns") && (name.size() == 5 || name[5] == ':'))
      namespaces_.emplace_back(name.size() == 5 ? std::string_view() : name.substr(6), Decoded(a.value()));
    if (const char* ElementAttributes::*field = FieldOf(name)) {
      if (out.*field == nullptr) out.*field = a.value();
    } else if (ReadInNamespace(name)) {
      prefixed_.push_back(a);
    }
  }
  out.prefixed_end = prefixed_.size();
}

std::string_view Loader::NamespaceOf(std::string_view prefix) const {
  for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it)
    if (it->first == prefix) return it->second;
  return {};
}

// The names a selection can pick a group by: its id, its classes and, for
// an Inkscape layer, the layer's label.
void Loader::NameGroup(const ElementAttributes& attrs, ArtNode& group) {
  std::optional<std::string> mode;
  std::optional<std::string> label;
  for (std::size_t i = attrs.prefixed_begin; i < attrs.prefixed_end; ++i) {
    const std::string_view name = prefixed_[i].name();
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos || NamespaceOf(name.substr(0, colon)) != kInkscapeNamespace) continue;
    if (name.substr(colon + 1) == "groupmode") mode = Decoded(FirstNamed(attrs, name));
    if (name.substr(colon + 1) == "label") label = Decoded(FirstNamed(attrs, name));
  }
  group.SetGroupNames(KeptText(attrs.id), KeptText(attrs.class_list), mode == "layer" && label ? *label : "");
}

std::string_view Loader::UriOf(std::string_view qualified) const {
  const std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : NamespaceOf(qualified.substr(0, colon));
}

// The raw value of the element's attribute `local` in the namespace `uri`,
// one of those the walk reads in a namespace; null when it has none.
const char* Loader::AttributeIn(const ElementAttributes& attrs, std::string_view uri, std::string_view local) const {
  for (std::size_t i = attrs.prefixed_begin; i < attrs.prefixed_end; ++i) {
    const std::string_view name = prefixed_[i].name();
    if (LocalName(name) == local && name.size() > local.size() && UriOf(name) == uri) return prefixed_[i].value();
  }
  return nullptr;
}

// The raw value of the first of the element's prefixed attributes named
// `name`, as a look-up by that name finds it.
const char* Loader::FirstNamed(const ElementAttributes& attrs, std::string_view name) const {
  for (std::size_t i = attrs.prefixed_begin; i < attrs.prefixed_end; ++i)
    if (name == prefixed_[i].name()) return prefixed_[i].value();
  return nullptr;
}

// Why a live path effect would draw the node's paths again from their
// source, naming the effects; nothing when none does. The effects are
// looked up by id among the document's inkscape:path-effect elements.
std::optional<std::string> Loader::LivePathEffect(pugi::xml_node node, const ElementAttributes& attrs) {
  const char* refs = AttributeIn(attrs, kInkscapeNamespace, "path-effect");
  if (refs == nullptr) return std::nullopt;
  if (!effects_) {
    effects_.emplace();
    for (const pugi::xpath_node& found : node.root().select_nodes("//*[local-name()='path-effect']")) {
      const pugi::xml_node effect = found.node();
      effects_->emplace(effect.attribute("id").value(), effect.attribute("effect").value());
    }
  }
  std::vector<std::string> names;
  std::string storage;
  std::string_view rest = Value(refs, storage);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    std::string_view ref = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    while (!ref.empty() && ref.front() == ' ') ref.remove_prefix(1);
    while (!ref.empty() && ref.back() == ' ') ref.remove_suffix(1);
    if (ref.empty()) continue;
    const auto effect = effects_->find(std::string(ref.starts_with('#') ? ref.substr(1) : ref));
    names.push_back("\"" + (effect != effects_->end() && !effect->second.empty() ? effect->second : std::string(ref)) +
                    "\"");
  }
  std::string which = names.empty()       ? "a live path effect"
                      : names.size() == 1 ? "the live path effect "
                                          : "the live path effects ";
  for (std::size_t i = 0; i < names.size(); ++i) which += (i > 0 ? ", " : "") + names[i];
  return "Inkscape draws it with " + which +
         " from a source path of its own, and would draw the old curves again; apply the effect first "
         "(Path \u25B8 Object to Path), then straighten it; left unchanged";
}

// An element is SVG when its prefix is bound to the SVG namespace, or when it
// has no prefix and no default namespace is declared (hand-written files).
bool Loader::IsSvg(pugi::xml_node node) const { return IsSvgName(node.name()); }

bool Loader::IsSvgName(std::string_view name) const {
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
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double width = 0, height = 0;
  const bool sized = ResolveLength(Attribute(root, "width").value_or("100%"), nan, width) &&
                     ResolveLength(Attribute(root, "height").value_or("100%"), nan, height) && width > 0 &&
                     height > 0;
  ViewBox box;
  const std::optional<std::string> view_box = Attribute(root, "viewBox");
  if (!view_box || !ParseViewBox(*view_box, box)) {
    if (sized) viewport_ = std::array<double, 2>{width, height};
    return;
  }
  if (box[2] <= 0 || box[3] <= 0) return;
  viewport_ = std::array<double, 2>{box[2], box[3]};
  if (!sized) return;
  const Affine fit =
      FitViewBox(box, 0, 0, width, height, Attribute(root, "preserveAspectRatio").value_or("xMidYMid meet"));
  if (fit.a == fit.d) return;
  ctm = ctm.Then({1, 0, 0, fit.d / fit.a, 0, 0});
}

bool Loader::Root(pugi::xml_node root, LoadError* error) {
  ElementAttributes attrs;
  ReadAttributes(root, attrs);
  if (!IsSvg(root) || LocalName(root.name()) != "svg") {
    Location where = Where(root);
    if (error) *error = {where, "the document's root element is <" + std::string(root.name()) + ">, not an SVG <svg>"};
    return false;
  }
  ArtNode& node = state_.root;
  node.kind = ArtKind::kGroup;
  node.art_element = ArtElement("svg");
  node.SetGroupNames(KeptText(attrs.id), {}, {});
  const Location where = Where(root);
  node.SetGroupOffset(where.offset);
  node.element_index = kNoElement;
  // The outermost <svg>'s viewBox maps the document to the page; the
  // document's own coordinates are those inside it. Its transform counts.
  Affine ctm;
  std::string style_text;
  const StyleProperties style = Style(attrs, style_text);
  if (!OwnTransform(root, attrs, "svg", style, ctm, where, "the drawing is left unchanged")) return true;
  RootViewport(root, ctm);
  if (!ctm.Inverse()) {
    Warn(where, root, "its transform is singular; the drawing is left unchanged");
    return true;
  }
  Walk(root, ctm, node, 0, LeftOut::kNo);
  return true;
}

// A nested <svg>: its x, y, width and height (100% when absent) in the
// viewport around it, and its viewBox fitted into them. Sets viewport_ to
// the size of the viewport it establishes.
bool Loader::Viewport(pugi::xml_node node, Affine& out, std::string& message) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double parent_width = viewport_ ? (*viewport_)[0] : nan;
  const double parent_height = viewport_ ? (*viewport_)[1] : nan;
  struct Length {
    const char* name;
    const char* fallback;
    double reference;
    double value = 0;
    bool read = false;
  } lengths[] = {{"x", "0", parent_width}, {"y", "0", parent_height}, {"width", "100%", parent_width},
                 {"height", "100%", parent_height}};
  for (Length& l : lengths) {
    const std::string text = Attribute(node, l.name).value_or(l.fallback);
    l.read = ResolveLength(text, l.reference, l.value);
    if (!l.read && message.empty()) {
      message = std::string("its ") + l.name + " \"" + text + "\" is not a length in user units";
      if (text.ends_with('%')) message += " (the viewport around it has no known size)";
    }
  }
  const auto& [x, y, width, height] = lengths;
  if (!x.read || !y.read) return false;
  const std::optional<std::string> view_box = Attribute(node, "viewBox");
  if (!view_box) {
    out = {1, 0, 0, 1, x.value, y.value};
    viewport_.reset();
    if (width.read && height.read) viewport_ = std::array<double, 2>{width.value, height.value};
    message.clear();
    return true;
  }
  ViewBox box;
  if (!ParseViewBox(*view_box, box)) {
    message = "its viewBox \"" + *view_box + "\" is not four numbers";
    return false;
  }
  if (!width.read || !height.read) {
    message = "it has a viewBox but " + message + ", so its contents cannot be placed";
    return false;
  }
  if (box[2] <= 0 || box[3] <= 0 || width.value <= 0 || height.value <= 0) {
    message = "its viewBox or size is empty, so nothing inside it is drawn";
    return false;
  }
  out = FitViewBox(box, x.value, y.value, width.value, height.value,
                   Attribute(node, "preserveAspectRatio").value_or("xMidYMid meet"));
  viewport_ = std::array<double, 2>{box[2], box[3]};
  return true;
}

// The element's own transform, into `own` (left as it is, the identity, for
// an element without one): the CSS transform property of its style, which
// overrides the transform attribute, or that attribute. False, with a
// warning, where it cannot be read or where CSS places the element
// otherwise than its attributes say.
bool Loader::OwnTransform(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                          const StyleProperties& style, Affine& own, Location where, std::string_view consequence) {
  if (!MayTransform(attrs, style)) return true;
  ParseError parse_error;
  std::string storage;
  std::optional<std::string_view> transform;
  if (style.transform) {
    if (!ParseCssTransform(*style.transform, own, parse_error)) {
      Warn(where, node,
           "cannot read the transform of its style (expected " + parse_error.expected + " at offset " +
               std::to_string(parse_error.offset) + "); " + std::string(consequence));
      return false;
    }
  } else {
    if (attrs.transform != nullptr) transform = Value(attrs.transform, storage);
    if (transform && !ParseTransform(*transform, own, parse_error)) {
      Warn(where, node,
           "cannot read its transform (expected " + parse_error.expected + " at offset " +
               std::to_string(parse_error.offset) + "); " + std::string(consequence));
      return false;
    }
  }
  if (style.transform || transform) {
    std::string origin_storage, box_storage;
    std::optional<std::string_view> origin = style.transform_origin, box = style.transform_box;
    if (!origin && attrs.transform_origin != nullptr) origin = Value(attrs.transform_origin, origin_storage);
    if (!box && attrs.transform_box != nullptr) box = Value(attrs.transform_box, box_storage);
    if (origin && !TransformOriginAtZero(*origin)) {
      Warn(where, node,
           "its transform-origin moves the centre of its transform, which is not read; " + std::string(consequence));
      return false;
    }
    if (box && *box != "view-box") {
      Warn(where, node,
           "its transform-box moves the centre of its transform, which is not read; " + std::string(consequence));
      return false;
    }
  }
  const Stylesheet& sheet = state_.stylesheet;
  const bool centred = style.transform || transform;
  if (!sheet.transforming.empty() || (centred && !sheet.centring.empty())) {
    std::string id_storage, class_storage;
    const std::string_view id = Value(attrs.id, id_storage);
    const std::string_view classes = Value(attrs.class_list, class_storage);
    auto reached = [&](const std::vector<CompoundSelector>& rules) {
      return std::any_of(rules.begin(), rules.end(),
                         [&](const CompoundSelector& subject) { return MayMatch(subject, local, id, classes); });
    };
    if (reached(sheet.transforming)) {
      Warn(where, node,
           "a stylesheet rule may set its transform, which is not read; " + std::string(consequence));
      return false;
    }
    if (centred && reached(sheet.centring)) {
      Warn(where, node,
           "a stylesheet rule may move the centre of its transform, which is not read; " + std::string(consequence));
      return false;
    }
  }
  return true;
}

bool Loader::ChildTransform(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                            const StyleProperties& style, const Affine& ctm, Affine& out, Location where) {
  // Most elements have no transform of their own and take their parent's
  // map, which was found invertible when the parent was read. The product
  // with no transform is kept, as it turns the map's -0 entries into 0.
  if (local != "svg" && !MayTransform(attrs, style)) {
    out = ctm.Then(Affine{});
    return true;
  }
  Affine own;
  if (!OwnTransform(node, attrs, local, style, own, where, "left unchanged")) return false;
  out = ctm.Then(own);
  if (local == "svg") {
    Affine viewport;
    std::string message;
    if (!Viewport(node, viewport, message)) {
      Warn(where, node, message + "; left unchanged");
      return false;
    }
    out = out.Then(viewport);
  }
  if (!out.Inverse()) {
    Warn(where, node,
         "its transform is singular (it flattens the drawing onto a line), so changes could not be mapped "
         "back; left unchanged");
    return false;
  }
  return true;
}

void Loader::Walk(pugi::xml_node parent, const Affine& ctm, ArtNode& into, int depth, LeftOut left_out) {
  // Room for every child at once: a group of many paths then never holds
  // its members twice while its list grows.
  std::size_t elements = 0;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    elements += child.type() == pugi::node_element ? 1 : 0;
  into.children.reserve(into.children.size() + elements);
  // Whether a child without a prefix is SVG: the same for every child that
  // declares no namespace of its own.
  const bool unprefixed_svg = IsSvgName("");
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::size_t mark = namespaces_.size();
    const std::size_t prefixed_mark = prefixed_.size();
    ElementAttributes attrs;
    ReadAttributes(child, attrs);
    const std::string_view name = child.name();
    const std::string_view local = LocalName(name);
    const bool svg = local.size() == name.size() && namespaces_.size() == mark ? unprefixed_svg : IsSvgName(name);
    if (svg && (IsContainer(local) || IsPathName(local) || IsShape(local))) {
      std::string style_text;
      const StyleProperties style = Style(attrs, style_text);
      // What a host's Select All leaves out: hidden content and locked layers.
      const LeftOut skipped = left_out != LeftOut::kNo ? left_out
                              : Locked(attrs)         ? LeftOut::kLocked
                              : Hidden(attrs, style)  ? LeftOut::kHidden
                                                      : LeftOut::kNo;
      if (std::optional<std::string> effect = LivePathEffect(child, attrs)) {
        Warn(Where(child), child, std::move(*effect));
      } else if (IsContainer(local)) {
        Location where = Where(child);
        Affine inner;
        const std::optional<std::array<double, 2>> outer_viewport = viewport_;
        if (depth >= kMaxDepth) {
          Warn(where, child, "groups are nested too deeply; left unchanged");
        } else if (ChildTransform(child, attrs, local, style, ctm, inner, where)) {
          ArtNode group;
          group.kind = ArtKind::kGroup;
          group.art_element = ArtElement(local);
          NameGroup(attrs, group);
          group.SetGroupOffset(where.offset);
          group.element_index = kNoElement;
          group.left_out = skipped;
          Walk(child, inner, group, depth + 1, skipped);
          into.children.push_back(std::move(group));
        }
        if (local == "svg") viewport_ = outer_viewport;
      } else {
        ReadPath(child, attrs, local, style, ctm, into, skipped);
      }
    }
    namespaces_.resize(mark);
    prefixed_.resize(prefixed_mark);
  }
}

// A shape's attribute; a percentage of the viewport around it is given in
// user units.
std::optional<std::string> Loader::ShapeLength(pugi::xml_node node, std::string_view name) {
  std::optional<std::string> value = Attribute(node, name);
  if (!value || !viewport_ || !value->ends_with('%')) return value;
  double length = 0;
  if (!ResolveLength(*value, PercentReference(name, (*viewport_)[0], (*viewport_)[1]), length)) return value;
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", length);
  return std::string(text);
}

// Whether a stylesheet rule names the shape's element type, and whether an
// animation changes its geometry.
void Loader::MarkWhatReachesTheShape(const ElementAttributes& attrs, Element& e) {
  const Stylesheet& sheet = state_.stylesheet;
  if (sheet.typed.empty() && state_.animations.empty()) return;
  std::string id_storage, class_storage;
  const std::string_view id = Value(attrs.id, id_storage);
  const std::string_view classes = sheet.typed.empty() ? std::string_view() : Value(attrs.class_list, class_storage);
  for (const CompoundSelector& subject : sheet.typed) {
    if (MayMatch(subject, e.local_name(), id, classes)) e.typed_by_stylesheet = true;
  }
  const auto geometry = GeometryAttributes(e.local_name());
  for (const Drawing::Animation& a : state_.animations) {
    const bool mine = (!a.target_id.empty() && a.target_id == id) || a.target_at == e.name_begin;
    if (mine && std::find(geometry.begin(), geometry.end(), a.attribute) != geometry.end())
      e.geometry_animated = true;
  }
}

// Reads one path or basic shape: its geometry, its transform and where its
// markup lies, then adds it to the art tree. An element that cannot be read
// or changed in place is left unchanged, with a warning.
void Loader::ReadPath(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                      const StyleProperties& style, const Affine& ctm, ArtNode& into, LeftOut left_out) {
  Element e;
  e.art_element = ArtElement(local);
  const Location where = Where(node);
  if (!ReadGeometry(node, attrs, local, where, e)) return;
  if (!SetTransform(node, attrs, local, style, ctm, where, e)) return;

  const std::size_t first = state_.attributes.size();
  InkscapeData inkscape;
  if (!LocateMarkup(node, attrs, local, where, e, inkscape)) return;
  if (!IsPathName(local)) MarkWhatReachesTheShape(attrs, e);

  if (const ElementTransform* transform = SpaceOf(state_, e).transform) {
    const Affine& m = transform->forward;
    if (!e.user.AllPoints([&m](RealPoint p) { return Finite(Map(m, p)); })) {
      state_.attributes.resize(first);
      Warn(where, node, "its coordinates leave the range of 32-bit floats once transformed; left unchanged");
      return;
    }
  }

  // The paths' segments in document coordinates are filled in after the
  // walk, all elements at once (see FillPaths).

  if (!inkscape.stale.empty()) {
    state_.inkscape.emplace_back(static_cast<std::uint32_t>(state_.elements.size()), std::move(inkscape));
  }
  AddArt(attrs, left_out, std::move(e), into);
}

// ReadPath's steps run once per element, on the hot path of reading: they
// are inlined into it, so that the split costs no calls.

// The element's subpaths in its own user units, into e.user: a path's data,
// or a basic shape's outline. False where they cannot be read (with a
// warning) or where the element draws nothing.
[[gnu::always_inline]] inline bool Loader::ReadGeometry(pugi::xml_node node, const ElementAttributes& attrs,
                                                        std::string_view local, Location where, Element& e) {
  std::string message;
  std::vector<Subpath> read;  // when read here; the kept form is e.user
  if (IsPathName(local)) {
    if (attrs.d == nullptr) return false;
    ParseError parse_error;
    PathDataAhead::Parsed parsed;
    bool ok = false;
    if (ahead_.Take(attrs.d, parsed) && parsed.attempted) {
      ok = parsed.ok;
      parse_error = std::move(parsed.error);
      e.user = std::move(parsed.subpaths);
    } else {
      // Data with references is read here, where the document's entities are.
      std::string storage;
      ok = ParsePathData(Value(attrs.d, storage), read, parse_error);
      if (ok) e.user.Assign(read, state_.paths_as_read);
    }
    if (!ok) {
      Warn(where, node,
           "cannot read its path data: expected " + parse_error.expected + " at offset " +
               std::to_string(parse_error.offset) + " of the d attribute; left unchanged");
      return false;
    }
  } else {
    AttributeLookup lookup = [&](std::string_view name) { return ShapeLength(node, name); };
    ShapeStatus status = ShapeToSubpaths(local, lookup, read, message);
    if (status == ShapeStatus::kError) {
      Warn(where, node, "cannot read it as a path: " + message + "; left unchanged");
      return false;
    }
    e.user.Assign(read, state_.paths_as_read);
  }
  return e.user.size() != 0;  // an empty one draws nothing
}

// The element's transform to document coordinates, kept for e.transform
// unless it is the identity. Consecutive elements with the same transform
// share one record. False, with a warning, where the transform cannot be used.
[[gnu::always_inline]] inline bool Loader::SetTransform(pugi::xml_node node, const ElementAttributes& attrs,
                                                        std::string_view local, const StyleProperties& style,
                                                        const Affine& ctm, Location where, Element& e) {
  Affine m;
  if (!ChildTransform(node, attrs, local, style, ctm, m, where)) return false;
  if (!m.IsIdentity()) {
    auto same = [&m](const Affine& other) { return std::memcmp(&m, &other, sizeof(Affine)) == 0; };
    if (state_.transforms.empty() || !same(state_.transforms.back().forward))
      state_.transforms.push_back({m, *m.Inverse()});
    e.transform = static_cast<std::uint32_t>(state_.transforms.size());
  }
  return true;
}

// Offsets of the markup that the writer may change: the element's name, each
// attribute's name and value, and where a new attribute goes. Notes which of
// Inkscape's attributes about a path's geometry a new d leaves stale. False,
// with a warning and no attributes kept, where the markup cannot be found.
[[gnu::always_inline]] inline bool Loader::LocateMarkup(pugi::xml_node node, const ElementAttributes& attrs,
                                                        std::string_view local, Location where, Element& e,
                                                        InkscapeData& inkscape) {
  // The text has NULs where pugixml ended names and texts; check the
  // delimiters as the file has them.
  std::size_t name_begin = 0;
  bool located = Offset(node.name(), name_begin) && name_begin > 0 && Original(name_begin - 1) == '<';
  e.name_begin = static_cast<std::uint32_t>(name_begin);
  std::vector<Element::Attribute>& attributes = state_.attributes;
  const std::size_t first = attributes.size();
  const bool path = IsPathName(local);
  // Inkscape's shape type is a prefixed attribute: most paths have none.
  if (path && attrs.prefixed_begin != attrs.prefixed_end) {
    const char* type = AttributeIn(attrs, kSodipodiNamespace, "type");
    const std::string current = Decoded(type);
    const std::string older = Decoded(AttributeIn(attrs, kOldSodipodiNamespace, "type"));
    inkscape.shape = type != nullptr ? current : older;
  }
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::size_t begin = 0, value_begin = 0;
    located = located && Offset(a.name(), begin) && Offset(a.value(), value_begin);
    if (!located) break;
    const std::string_view name(buffer_ + begin, std::strlen(a.name()));
    Element::Attribute record;
    record.begin = static_cast<std::uint32_t>(begin);
    record.name_end = static_cast<std::uint32_t>(begin + name.size());
    record.value_begin = static_cast<std::uint32_t>(value_begin);
    record.value_end = static_cast<std::uint32_t>(value_begin + std::strlen(a.value()));
    char quote = record.value_end < size_ ? Original(record.value_end) : 0;
    located = (quote == '"' || quote == '\'') && record.value_begin > 0 &&
              Original(record.value_begin - 1) == quote;
    if (!located) break;
    if (attributes.size() - first == Element::kMostAttributes) {
      attributes.resize(first);
      Warn(where, node, "has more attributes than a drawing keeps for one element; left unchanged");
      return false;
    }
    // Without a prefix, only an attribute of one of Inkscape's shapes goes
    // stale with the path's data.
    if (path && (!inkscape.shape.empty() || name.find(':') != std::string_view::npos) &&
        StaleWithNewGeometry(UriOf(name), LocalName(name), inkscape.shape))
      inkscape.stale.push_back(static_cast<std::uint32_t>(attributes.size() - first));
    attributes.push_back(record);
  }
  e.first_attribute = static_cast<std::uint32_t>(first);
  e.attribute_count = static_cast<std::uint32_t>(attributes.size() - first);
  if (!located) {
    attributes.resize(first);
    Warn(where, node, "cannot find its markup in the file; left unchanged");
    return false;
  }
  return true;
}

// Adds the element to the drawing and its node to the art tree: a path, or a
// compound path with one member per subpath.
[[gnu::always_inline]] inline void Loader::AddArt(const ElementAttributes& attrs, LeftOut left_out, Element&& e,
                                                  ArtNode& into) {
  const auto index = static_cast<std::uint32_t>(state_.elements.size());
  ArtNode art;
  const std::size_t subpaths = e.user.size();
  art.kind = subpaths == 1 ? ArtKind::kPath : ArtKind::kCompoundPath;
  // Its id and classes are read from the file's bytes when asked for
  // (Drawing::IdOf, Drawing::HasClass); those that hold references are kept
  // decoded.
  KeepDecoded(attrs.id, index, state_.decoded_ids);
  KeepDecoded(attrs.class_list, index, state_.decoded_classes);
  art.art_element = e.art_element;
  art.element_index = index;
  art.left_out = left_out;
  if (art.kind == ArtKind::kCompoundPath) {
    for (std::size_t i = 0; i < subpaths; ++i) {
      ArtNode member;
      member.kind = ArtKind::kPath;
      member.member = true;
      member.art_element = art.art_element;
      member.element_index = index;
      member.left_out = left_out;
      art.children.push_back(std::move(member));
    }
  }
  state_.elements.push_back(std::move(e));
  into.children.push_back(std::move(art));
}

}  // namespace tl::svg
