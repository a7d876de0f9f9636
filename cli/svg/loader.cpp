// The loader's walk over the element tree: groups and their names, paths
// and basic shapes read into the drawing and its art tree, and what leaves
// an element alone. Its other jobs have files of their own: namespaces
// (loader_namespaces.cpp), attribute values (loader_attributes.cpp),
// transforms and viewports (loader_transforms.cpp) and where the markup lies
// for the writer (loader_markup.cpp).
#include "svg/loader.h"

#include <algorithm>
#include <cmath>

#include "svg/inkscape_data.h"
#include "svg/shapes.h"

namespace tl::svg {
namespace {

// Groups nested deeper than this are left alone: no drawing needs them, and
// a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 200;

bool IsContainer(std::string_view name) { return name == "g" || name == "a" || name == "switch" || name == "svg"; }

bool Finite(RealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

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

// ReadPath's steps of its own run once per element, on the hot path of
// reading: they are inlined into it, so that the split costs no calls.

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
