// The loader's placing of elements on the page: the root's viewport, nested
// <svg> viewports, each element's own transform (attribute or CSS) and the
// map to document coordinates its paths are read through, and shape lengths
// given as percentages of the viewport around them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "svg/loader.h"
#include "svg/shapes.h"
#include "svg/transform.h"
#include "svg/viewport.h"

namespace tl::svg {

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

// The element's transform to document coordinates, kept for e.transform
// unless it is the identity. Consecutive elements with the same transform
// share one record. False, with a warning, where the transform cannot be used.
bool Loader::SetTransform(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                          const StyleProperties& style, const Affine& ctm, Location where, Element& e) {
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

}  // namespace tl::svg
